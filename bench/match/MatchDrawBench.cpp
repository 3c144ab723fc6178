// Real match frames drawn: a stage-30 board with 1000 balls in flight, stepped by the game
// (not timed) and drawn by the engine (timed) through SDL's software renderer (a machine with
// no graphics card) and the window's own renderer, at the design size, at 540 x 900 and at a
// large phone's. Beside each, the same quads of the same frames sent straight to SDL by a
// competent hand: batched SDL_RenderGeometry, or one SDL_RenderCopyF (or fill) a quad, with
// the frame's new label pictures uploaded by SDL_UpdateTexture. The engine's figure also
// holds laying those labels out with Pango, which the raw loops are handed ready made.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/match/MatchVolley.h"
#include "engine/platform/headless/SoftwareRenderer.h"
#include "engine/platform/sdl/AlphaBleed.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/text/PangoTextRasteriser.h"

using namespace engine;

namespace {

constexpr int kBalls = 1000;
constexpr int kFramesPerVolley = 30;

// Passes everything on; while recording, keeps each frame's quads and every texture made,
// with its picture (kept alive, so that no two pictures share an address).
class RecordingRenderer : public Renderer {
  public:
    struct Quad {
        const Texture* texture;
        std::array<Vec2, 4> corners;
        Rect uv;
        Color4B color;
    };
    struct Frame {
        std::vector<Quad> quads;
        std::vector<const Texture*> made;  // textures first made in this frame
    };
    explicit RecordingRenderer(std::unique_ptr<Renderer> inner) : inner_(std::move(inner)) {}
    std::shared_ptr<Texture> createTexture(const Image& image) override {
        const auto start = std::chrono::steady_clock::now();
        auto t = inner_->createTexture(image);
        uploading += std::chrono::steady_clock::now() - start;
        ++uploads;
        if (recording) {
            kept.push_back(t);
            images[t.get()] = image;
            if (!frames.empty()) frames.back().made.push_back(t.get());
        }
        return t;
    }
    void beginFrame(Color4B c) override {
        if (recording) frames.emplace_back();
        inner_->beginFrame(c);
    }
    void drawQuad(const Texture* t, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B color) override {
        if (recording) frames.back().quads.push_back({t, corners, uv, color});
        inner_->drawQuad(t, corners, uv, color);
    }
    void endFrame() override { inner_->endFrame(); }
    std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) override {
        return inner_->renderToTexture(draw);
    }
    Vec2 displayScale() const override { return inner_->displayScale(); }
    Image readPixels() override { return inner_->readPixels(); }

    bool recording = false;
    std::chrono::steady_clock::duration uploading{};
    long uploads = 0;
    std::vector<Frame> frames;
    std::map<const Texture*, Image> images;
    std::vector<std::shared_ptr<Texture>> kept;

  private:
    std::unique_ptr<Renderer> inner_;
};

enum class Target { SdlSoftware, SdlWindow, Headless };

// The window's renderer draws behind the caller's back (Mesa's threads): reading a pixel back
// before presenting waits for the frame, so that each measured frame holds its own drawing.
void finish(SDL_Renderer* r, bool window) {
    if (!window) return;
    SDL_Rect one{0, 0, 1, 1};
    uint32_t pixel;
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// A match whose frames are drawn on one target at one size.
struct DrawnMatch {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;  // the SDL renderer underneath, when there is one
    RecordingRenderer* renderer = nullptr;
    TimedText* text = nullptr;
    std::unique_ptr<MatchVolley> match;
    std::string why;

    ~DrawnMatch() {
        match.reset();
        if (window) SDL_DestroyWindow(window);
    }

    bool open(Target target, int w, int h) {
        std::unique_ptr<Renderer> inner;
        if (target == Target::Headless) {
            inner = std::make_unique<SoftwareRenderer>(w, h);
        } else {
            if (target == Target::SdlSoftware) {
                surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
                sdl = SDL_CreateSoftwareRenderer(surface.get());
            } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                why = std::string("no display: ") + SDL_GetError();
                return false;
            } else {
                window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_HIDDEN);
                sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
            }
            if (!sdl) {
                why = std::string("no renderer: ") + SDL_GetError();
                return false;
            }
            inner = std::make_unique<SdlRenderer>(sdl);
        }
        auto rec = std::make_unique<RecordingRenderer>(std::move(inner));
        renderer = rec.get();
        EngineServices s;
        s.renderer = std::move(rec);
        s.text = std::make_unique<PangoTextRasteriser>();
        s.assetDir = QZ_ASSET_DIR;
        s.seed = 1;
        text = timeText(s);
        match = std::make_unique<MatchVolley>(std::move(s));
        return true;
    }
    void startVolley(unsigned seed) {
        match->setUp(kBalls, seed);
        match->engine->stepFrame(true);
    }
    [[gnu::noinline]] void draw() {
        match->engine->director().draw(match->engine->renderer());
        if (!sdl) return;
        finish(sdl, window != nullptr);
        SDL_RenderPresent(sdl);
    }
};

void engineFrames(benchmark::State& state, Target target) {
    DrawnMatch m;
    if (!m.open(target, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError(m.why.c_str());
        return;
    }
    SDL_RendererInfo info;
    if (m.sdl && SDL_GetRendererInfo(m.sdl, &info) == 0) state.SetLabel(info.name);
    int left = 0;
    std::chrono::steady_clock::duration labels{};
    long rendered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (left == 0) {
            m.startVolley(1);
            left = kFramesPerVolley;
        }
        m.match->engine->stepFrame(false);
        --left;
        const auto before = m.text->spent + m.renderer->uploading;
        const long count = m.text->rendered;
        state.ResumeTiming();
        m.draw();
        labels += m.text->spent + m.renderer->uploading - before;
        rendered += m.text->rendered - count;
    }
    // Label work inside the drawing (new label pictures drawn and uploaded), per frame.
    const double frames = static_cast<double>(state.iterations());
    state.counters["labelUs"] = std::chrono::duration<double, std::micro>(labels).count() / frames;
    state.counters["labelsDrawn"] = static_cast<double>(rendered) / frames;
}

// The quads of one volley's frames as the engine drew them, with textures of the same
// pictures made straight in SDL.
struct RawFrames {
    struct Quad {
        SDL_Texture* texture;
        int tw, th;
        std::array<SDL_FPoint, 4> corners;  // output pixels, y down
        SDL_Rect src;
        Color4B color;
    };
    struct Upload {
        SDL_Texture* texture;
        const Image* image;
    };
    struct Frame {
        std::vector<Quad> quads;
        std::vector<Upload> uploads;
    };
    std::vector<Frame> frames;
    std::map<const Texture*, Image> images;
    std::vector<SDL_Texture*> textures;
    ~RawFrames() {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    }
};

bool recordFrames(DrawnMatch& m, RawFrames& raw, int w, int h) {
    RecordingRenderer& rec = *m.renderer;
    rec.recording = true;
    m.startVolley(1);
    for (int f = 0; f < kFramesPerVolley; ++f) {
        m.match->engine->stepFrame(false);
        m.draw();
    }
    rec.recording = false;
    raw.images = rec.images;
    std::map<const Texture*, SDL_Texture*> made;
    for (auto& [tex, image] : raw.images) {
        SDL_Texture* t = SDL_CreateTexture(m.sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.width, image.height);
        if (!t) return false;
        std::optional<Image> bled = bleedIntoTransparent(image);
        if (bled) image = *bled;
        SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        made[tex] = t;
        raw.textures.push_back(t);
    }
    const float kx = w / 480.0f, ky = h / 800.0f;
    // The first recorded frame is the volley's start, drawn before the measured ones.
    for (size_t f = 1; f < rec.frames.size(); ++f) {
        RawFrames::Frame frame;
        for (const Texture* t : rec.frames[f].made)
            frame.uploads.push_back({made[t], &raw.images[t]});
        for (const auto& q : rec.frames[f].quads) {
            // Nothing to see: the engine's renderer leaves these out, and so would anyone.
            if (q.color.a == 0) continue;
            const Image* img = q.texture ? &raw.images[q.texture] : nullptr;
            RawFrames::Quad r{
                q.texture ? made[q.texture] : nullptr,
                img ? img->width : 1,
                img ? img->height : 1,
                {},
                {static_cast<int>(q.uv.minX()), static_cast<int>(q.uv.minY()),
                 static_cast<int>(q.uv.size.width), static_cast<int>(q.uv.size.height)},
                q.color};
            for (int i = 0; i < 4; ++i)
                r.corners[i] = {q.corners[i].x * kx, (800 - q.corners[i].y) * ky};
            frame.quads.push_back(r);
        }
        raw.frames.push_back(std::move(frame));
    }
    rec.frames.clear();
    rec.kept.clear();
    return true;
}

// One raw frame, apart so that a profiler can be pointed at it alone.
[[gnu::noinline]] void drawRaw(SDL_Renderer* r, const RawFrames::Frame& frame, bool geometry,
                               bool window, std::vector<SDL_Vertex>& vertices,
                               std::vector<int>& indices) {
    for (const auto& u : frame.uploads)
        SDL_UpdateTexture(u.texture, nullptr, u.image->rgba.data(), u.image->width * 4);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (geometry) {
        // Batched while the texture stays the same, as any sprite batcher does.
        for (size_t i = 0; i < frame.quads.size();) {
            SDL_Texture* t = frame.quads[i].texture;
            vertices.clear();
            indices.clear();
            for (; i < frame.quads.size() && frame.quads[i].texture == t; ++i) {
                const auto& q = frame.quads[i];
                float u0 = static_cast<float>(q.src.x) / q.tw;
                float u1 = static_cast<float>(q.src.x + q.src.w) / q.tw;
                float v0 = static_cast<float>(q.src.y) / q.th;
                float v1 = static_cast<float>(q.src.y + q.src.h) / q.th;
                const SDL_FPoint tc[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
                int base = static_cast<int>(vertices.size());
                for (int k = 0; k < 4; ++k)
                    vertices.push_back(
                        {q.corners[k], {q.color.r, q.color.g, q.color.b, q.color.a}, tc[k]});
                for (int k : {0, 1, 3, 1, 2, 3}) indices.push_back(base + k);
            }
            SDL_RenderGeometry(r, t, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
        }
    } else {
        // A turned quad (a spinning ball, an item) is copied turned about its centre.
        for (const auto& q : frame.quads) {
            const SDL_FPoint* p = q.corners.data();
            const float cx = (p[0].x + p[2].x) / 2, cy = (p[0].y + p[2].y) / 2;
            const float wq = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
            const float hq = std::hypot(p[3].x - p[0].x, p[3].y - p[0].y);
            SDL_FRect dst{cx - wq / 2, cy - hq / 2, wq, hq};
            if (!q.texture) {
                SDL_SetRenderDrawColor(r, q.color.r, q.color.g, q.color.b, q.color.a);
                SDL_RenderFillRectF(r, &dst);
                continue;
            }
            const double angle = std::atan2(p[1].y - p[0].y, p[1].x - p[0].x) *
                                 static_cast<double>(kDegreesPerRadian);
            SDL_SetTextureColorMod(q.texture, q.color.r, q.color.g, q.color.b);
            SDL_SetTextureAlphaMod(q.texture, q.color.a);
            if (angle == 0)
                SDL_RenderCopyF(r, q.texture, &q.src, &dst);
            else
                SDL_RenderCopyExF(r, q.texture, &q.src, &dst, angle, nullptr, SDL_FLIP_NONE);
        }
    }
    finish(r, window);
    SDL_RenderPresent(r);
}

void rawFrames(benchmark::State& state, Target target, bool geometry) {
    DrawnMatch m;
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    RawFrames raw;
    if (!m.open(target, w, h) || !recordFrames(m, raw, w, h)) {
        state.SkipWithError(m.why.empty() ? "cannot make textures" : m.why.c_str());
        return;
    }
    SDL_Renderer* r = m.sdl;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    size_t f = 0;
    for (auto _ : state) {
        drawRaw(r, raw.frames[f++ % raw.frames.size()], geometry, m.window != nullptr, vertices,
                indices);
    }
}

void BM_MatchDrawSdlSoftware(benchmark::State& s) {
    engineFrames(s, Target::SdlSoftware);
}
void BM_MatchDrawSdlSoftwareRawGeometry(benchmark::State& s) {
    rawFrames(s, Target::SdlSoftware, true);
}
void BM_MatchDrawSdlSoftwareRawCopy(benchmark::State& s) {
    rawFrames(s, Target::SdlSoftware, false);
}
void BM_MatchDrawSdlWindow(benchmark::State& s) {
    engineFrames(s, Target::SdlWindow);
}
void BM_MatchDrawSdlWindowRawGeometry(benchmark::State& s) {
    rawFrames(s, Target::SdlWindow, true);
}
void BM_MatchDrawSdlWindowRawCopy(benchmark::State& s) {
    rawFrames(s, Target::SdlWindow, false);
}
// The headless renderer (tests, replays, screenshots): no raw twin, as no library does its
// work.
void BM_MatchDrawHeadless(benchmark::State& s) {
    engineFrames(s, Target::Headless);
}

// QZ_PROFILE_FRAMES=N draws exactly N frames, so that a profiler's counts for the engine and
// the raw loops cover the same frames.
void fixedFrames(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("QZ_PROFILE_FRAMES")) b->Iterations(std::atoi(n));
}

#define QZ_SIZES             \
    ->Apply(fixedFrames)     \
        ->Args({480, 800})   \
        ->Args({540, 900})   \
        ->Args({1080, 1800}) \
        ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_MatchDrawSdlSoftware) QZ_SIZES;
BENCHMARK(BM_MatchDrawSdlSoftwareRawGeometry) QZ_SIZES;
BENCHMARK(BM_MatchDrawSdlSoftwareRawCopy) QZ_SIZES;
BENCHMARK(BM_MatchDrawSdlWindow) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlWindowRawGeometry) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlWindowRawCopy) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawHeadless) QZ_SIZES;

}  // namespace
