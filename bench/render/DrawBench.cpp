// A match-like frame drawn through the engine (scene graph, labels, the renderer) beside the
// same quads sent straight to SDL by a competent hand: batched SDL_RenderGeometry, and one
// SDL_RenderCopyF (or fill) a quad. On SDL's software renderer (a machine with no graphics
// card) and on the window's own renderer (OpenGL where there is a driver, here Mesa on the
// CPU), at the design size and at a large phone's; the ratio is read in one run.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/render/ForwardingRenderer.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "engine/platform/headless/SoftwareRenderer.h"
#include "engine/platform/sdl/AlphaBleed.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/text/PangoTextRasteriser.h"

using namespace engine;

namespace {

constexpr int kBlocks = 60;
constexpr int kBalls = 1000;

// Passes everything on, and keeps what it was given: each texture's picture and, while
// recording, each quad.
class RecordingRenderer : public ForwardingRenderer {
  public:
    using ForwardingRenderer::ForwardingRenderer;
    std::shared_ptr<Texture> createTexture(const Image& image) override {
        auto t = ForwardingRenderer::createTexture(image);
        images[t.get()] = image;
        return t;
    }
    void drawQuad(const Texture* t, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B color) override {
        if (recording) quads.push_back({t, corners, uv, color});
        ForwardingRenderer::drawQuad(t, corners, uv, color);
    }

    std::map<const Texture*, Image> images;
    std::vector<Quad> quads;
    bool recording = false;
};

enum class Target { SdlSoftware, SdlWindow, Headless };

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// What a target draws on: a memory surface, or a hidden window.
struct Output {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface;
    SDL_Window* window = nullptr;
    ~Output() {
        if (window) SDL_DestroyWindow(window);
    }
    // A new SDL renderer; nullptr (with the reason) when the target cannot be had here.
    SDL_Renderer* open(Target target, int w, int h, std::string& why) {
        if (target == Target::SdlSoftware) {
            surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
            return SDL_CreateSoftwareRenderer(surface.get());
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("no display: ") + SDL_GetError();
            return nullptr;
        }
        window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        SDL_Renderer* r =
            window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!r) why = std::string("no accelerated renderer: ") + SDL_GetError();
        return r;
    }
};

// The match's look at its busiest: the pitch, 60 numbered blocks, 1000 balls.
std::unique_ptr<Scene> matchLikeScene(Engine& engine, std::vector<Node*>& balls) {
    auto scene = Scene::create();
    auto bg = Sprite::createWithSpriteFrameName(engine.frames(), "bg.png");
    bg->setPosition({240, 400});
    bg->setScale(480 / bg->contentSize().width, 800 / bg->contentSize().height);
    scene->addChild(std::move(bg));
    for (int i = 0; i < kBlocks; ++i) {
        auto block = Sprite::createWithSpriteFrameName(engine.frames(),
                                                       i % 7 ? "block_w.png" : "block_g.png");
        block->setScale(78 / block->contentSize().width, 48 / block->contentSize().height);
        block->setPosition({40.0f + 80 * (i % 6), 690.0f - 52 * (i / 6)});
        block->setColor({static_cast<uint8_t>(120 + i * 2), 200, 90});
        Sprite* b = scene->addChild(std::move(block));
        auto label =
            Label::createWithSystemFont(engine.text(), std::to_string(1 + i * 7 % 90), "", 22);
        label->setPosition({b->position().x, b->position().y});
        scene->addChild(std::move(label));
    }
    for (int i = 0; i < kBalls; ++i) {
        auto ball = Sprite::createWithSpriteFrameName(engine.frames(), "ball.png");
        ball->setScale(20 / ball->contentSize().width);
        balls.push_back(scene->addChild(std::move(ball)));
    }
    return scene;
}

// Where ball i is in frame f: everywhere over the field, a little further each frame.
Vec2 ballAt(int i, int f) {
    float x = std::fmod(17.0f + i * 37.3f + f * 3.1f, 460.0f) + 10;
    float y = std::fmod(150.0f + i * 11.7f + f * 4.3f, 600.0f) + 100;
    return {x, y};
}

struct Bench {
    Output output;
    std::unique_ptr<Engine> engine;
    RecordingRenderer* renderer = nullptr;
    SDL_Renderer* sdl = nullptr;  // the SDL renderer underneath, when there is one
    std::vector<Node*> balls;
    std::string why;

    bool open(Target target, int w, int h) {
        std::unique_ptr<Renderer> inner;
        if (target == Target::Headless) {
            inner = std::make_unique<SoftwareRenderer>(w, h);
        } else {
            sdl = output.open(target, w, h, why);
            if (!sdl) return false;
            inner = SdlRenderer::forRenderer(sdl, Size{480, 800},
                                             output.surface ? output.surface->format->format
                                                            : uint32_t{SDL_PIXELFORMAT_UNKNOWN});
        }
        auto rec = std::make_unique<RecordingRenderer>(std::move(inner));
        renderer = rec.get();
        EngineServices s;
        s.renderer = std::move(rec);
        s.text = std::make_unique<PangoTextRasteriser>();
        s.assetDir = QZ_ASSET_DIR;
        engine = Engine::create(std::move(s));
        if (!engine->frames().addSpriteFramesWithFile("pngall.plist")) {
            why = "no atlas";
            return false;
        }
        engine->director().runWithScene(matchLikeScene(*engine, balls));
        frame(0);
        return true;
    }
    void frame(int f) {
        for (int i = 0; i < kBalls; ++i) balls[i]->setPosition(ballAt(i, f));
        engine->stepFrame(true);
    }
};

void engineFrames(benchmark::State& state, Target target) {
    Bench b;
    if (!b.open(target, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError(b.why.c_str());
        return;
    }
    int f = 1;
    for (auto _ : state) {
        b.frame(f++);
        if (b.sdl) SDL_RenderPresent(b.sdl);
    }
}

// The engine's quads of one frame, and textures of the same pictures made straight in SDL.
struct RawFrame {
    struct Quad {
        SDL_Texture* texture;
        int tw, th;
        std::array<Vec2, 4> corners;
        Rect uv;
        Color4B color;
        int ball;  // its index when it moves with the balls, else -1
    };
    std::vector<Quad> quads;
    std::vector<SDL_Texture*> textures;
    ~RawFrame() {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    }
};

bool recordRawFrame(Bench& b, RawFrame& raw) {
    b.renderer->quads.clear();
    b.renderer->recording = true;
    b.frame(0);
    b.renderer->recording = false;
    std::map<const Texture*, SDL_Texture*> made;
    for (auto& [tex, image] : b.renderer->images) {
        SDL_Texture* t = SDL_CreateTexture(b.sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.width, image.height);
        if (!t) return false;
        std::optional<Image> bled = bleedIntoTransparent(image);
        SDL_UpdateTexture(t, nullptr, (bled ? *bled : image).rgba.data(), image.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        made[tex] = t;
        raw.textures.push_back(t);
    }
    int ball = 0;
    const size_t firstBall = b.renderer->quads.size() - kBalls;
    for (size_t i = 0; i < b.renderer->quads.size(); ++i) {
        const auto& q = b.renderer->quads[i];
        const Image* img = q.texture ? &b.renderer->images[q.texture] : nullptr;
        raw.quads.push_back({q.texture ? made[q.texture] : nullptr, img ? img->width : 1,
                             img ? img->height : 1, q.corners, q.uv, q.color,
                             i >= firstBall ? ball++ : -1});
    }
    return true;
}

// The corners of quad q in frame f, in output pixels, y down.
std::array<SDL_FPoint, 4> placed(const RawFrame::Quad& q, int f, float kx, float ky) {
    Vec2 shift{0, 0};
    if (q.ball >= 0) shift = ballAt(q.ball, f) - ballAt(q.ball, 0);
    std::array<SDL_FPoint, 4> p;
    for (int i = 0; i < 4; ++i)
        p[i] = {(q.corners[i].x + shift.x) * kx, (800 - (q.corners[i].y + shift.y)) * ky};
    return p;
}

void rawFrames(benchmark::State& state, Target target, bool geometry) {
    Bench b;
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    RawFrame raw;
    if (!b.open(target, w, h) || !recordRawFrame(b, raw)) {
        state.SkipWithError(b.why.empty() ? "cannot make textures" : b.why.c_str());
        return;
    }
    const float kx = w / 480.0f, ky = h / 800.0f;
    SDL_Renderer* r = b.sdl;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    int f = 1;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        if (geometry) {
            // Batched while the texture stays the same, as any sprite batcher does.
            for (size_t i = 0; i < raw.quads.size();) {
                SDL_Texture* t = raw.quads[i].texture;
                vertices.clear();
                indices.clear();
                for (; i < raw.quads.size() && raw.quads[i].texture == t; ++i) {
                    const auto& q = raw.quads[i];
                    auto p = placed(q, f, kx, ky);
                    float u0 = q.uv.minX() / q.tw, u1 = q.uv.maxX() / q.tw;
                    float v0 = q.uv.minY() / q.th, v1 = q.uv.maxY() / q.th;
                    const SDL_FPoint tc[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
                    int base = static_cast<int>(vertices.size());
                    for (int k = 0; k < 4; ++k)
                        vertices.push_back(
                            {p[k], {q.color.r, q.color.g, q.color.b, q.color.a}, tc[k]});
                    for (int k : {0, 1, 3, 1, 2, 3}) indices.push_back(base + k);
                }
                SDL_RenderGeometry(r, t, vertices.data(), static_cast<int>(vertices.size()),
                                   indices.data(), static_cast<int>(indices.size()));
            }
        } else {
            for (const auto& q : raw.quads) {
                auto p = placed(q, f, kx, ky);
                SDL_FRect dst{p[3].x, p[3].y, p[1].x - p[3].x, p[1].y - p[3].y};
                if (!q.texture) {
                    SDL_SetRenderDrawColor(r, q.color.r, q.color.g, q.color.b, q.color.a);
                    SDL_RenderFillRectF(r, &dst);
                    continue;
                }
                SDL_SetTextureColorMod(q.texture, q.color.r, q.color.g, q.color.b);
                SDL_SetTextureAlphaMod(q.texture, q.color.a);
                SDL_Rect src{static_cast<int>(q.uv.minX()), static_cast<int>(q.uv.minY()),
                             static_cast<int>(q.uv.size.width), static_cast<int>(q.uv.size.height)};
                SDL_RenderCopyF(r, q.texture, &src, &dst);
            }
        }
        SDL_RenderPresent(r);
        ++f;
    }
}

void BM_DrawSdlSoftware(benchmark::State& s) {
    engineFrames(s, Target::SdlSoftware);
}
void BM_DrawSdlSoftwareRawGeometry(benchmark::State& s) {
    rawFrames(s, Target::SdlSoftware, true);
}
void BM_DrawSdlSoftwareRawCopy(benchmark::State& s) {
    rawFrames(s, Target::SdlSoftware, false);
}
void BM_DrawSdlWindow(benchmark::State& s) {
    engineFrames(s, Target::SdlWindow);
}
void BM_DrawSdlWindowRawGeometry(benchmark::State& s) {
    rawFrames(s, Target::SdlWindow, true);
}
void BM_DrawSdlWindowRawCopy(benchmark::State& s) {
    rawFrames(s, Target::SdlWindow, false);
}
// The headless renderer (tests, replays, screenshots): exact bilinear sampling in floats,
// made to be right rather than fast; no raw twin, as no library does its work.
void BM_DrawHeadless(benchmark::State& s) {
    engineFrames(s, Target::Headless);
}

#define QZ_SIZES \
    ->Args({480, 800})->Args({540, 900})->Args({1080, 1800})->Unit(benchmark::kMillisecond)
// Real time: the engine's software renderer draws on more threads than the caller's.
BENCHMARK(BM_DrawSdlSoftware) QZ_SIZES->UseRealTime();
BENCHMARK(BM_DrawSdlSoftwareRawGeometry) QZ_SIZES->UseRealTime();
BENCHMARK(BM_DrawSdlSoftwareRawCopy) QZ_SIZES->UseRealTime();
BENCHMARK(BM_DrawSdlWindow) QZ_SIZES;
BENCHMARK(BM_DrawSdlWindowRawGeometry) QZ_SIZES;
BENCHMARK(BM_DrawSdlWindowRawCopy) QZ_SIZES;
BENCHMARK(BM_DrawHeadless) QZ_SIZES;

}  // namespace
