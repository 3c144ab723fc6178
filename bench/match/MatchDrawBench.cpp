// Real match frames drawn: a stage-30 board with 1000 balls in flight, stepped by the game
// (not timed) and drawn by the engine (timed) through SDL's software renderer (a machine with
// no graphics card) and the window's own renderer, at the design size, at 540 x 900 and at a
// large phone's.
//
// The engine's side: the scene walk, every node's transform, the quads batched and sent with
// SDL_RenderGeometry; each label whose text changed asks the text rasteriser for its picture
// (laid out and drawn with Pango and Cairo the first time, from the rasteriser's kept
// pictures after that, as the same volley is drawn again and again) and makes a texture of it.
//
// Beside it, the same frames by a competent hand, from the quads the engine drew (corners in
// output pixels): batched SDL_RenderGeometry, or one SDL_RenderCopyF (or fill) a quad. For
// each label picture the engine made in a frame, the raw loop does the same with Pango and
// Cairo itself (one context at the surface's scale and one layout kept, each text drawn into
// an A8 image surface and widened to white RGBA) and makes a texture of it in place of the
// label's last (on Mesa's rasteriser a new texture costs less than putting the picture into
// one the last frame drew with):
// - RawGeometry and RawCopy keep each text's picture once drawn, as the engine does;
// - RawGeometryEveryText lays out and draws every such picture, every time;
// - RawGeometryGivenText is handed the engine's pictures ready made and only makes textures
//   of them.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <pango/pangocairo.h>

#include "bench/match/MatchVolley.h"
#include "bench/render/ForwardingRenderer.h"
#include "bench/render/RawPicture.h"
#include "engine/platform/headless/SoftwareRenderer.h"
#include "engine/platform/sdl/AlphaBleed.h"
#include "engine/platform/sdl/RowWorkers.h"
#include "engine/platform/sdl/SdlGeometryRenderer.h"
#include "engine/platform/sdl/SdlSoftwareRenderer.h"
#include "engine/text/PangoTextRasteriser.h"

using namespace engine;

namespace {

constexpr int kBalls = 1000;
constexpr int kFramesPerVolley = 30;

// What a label's picture was drawn from.
struct LabelText {
    std::string text;
    TextStyle style;
    Vec2 scale;
};

// Passes text on; while recording, keeps what the last picture was drawn from.
class RecordingText : public TextRasteriser {
  public:
    explicit RecordingText(std::unique_ptr<TextRasteriser> inner) : inner_(std::move(inner)) {}
    Size measure(const std::string& utf8, const TextStyle& style) override {
        return inner_->measure(utf8, style);
    }
    RasterisedText render(const std::string& utf8, const TextStyle& style, Vec2 scale) override {
        if (recording) last = LabelText{utf8, style, scale};
        return inner_->render(utf8, style, scale);
    }
    bool recording = false;
    std::optional<LabelText> last;

  private:
    std::unique_ptr<TextRasteriser> inner_;
};

// Passes everything on; while recording, keeps each frame's quads and every picture put into
// a texture, with the text it was drawn from. Every texture made is kept alive, so that no
// two share an address.
class RecordingRenderer : public ForwardingRenderer {
  public:
    struct Upload {
        const Texture* texture;
        Image image;
        std::optional<LabelText> text;  // none for a picture that is not a label's
    };
    struct Frame {
        std::vector<Quad> quads;
        std::vector<Upload> uploads;
    };
    RecordingRenderer(std::unique_ptr<Renderer> inner, RecordingText* text)
        : ForwardingRenderer(std::move(inner)), text_(text) {}
    std::shared_ptr<Texture> createTexture(const Image& image) override {
        const auto start = std::chrono::steady_clock::now();
        auto t = ForwardingRenderer::createTexture(image);
        uploading += std::chrono::steady_clock::now() - start;
        ++uploads;
        if (recording && t) {
            kept.push_back(t);
            keep(*t, image);
        }
        return t;
    }
    void beginFrame(Color4B c) override {
        if (recording) frames.emplace_back();
        ForwardingRenderer::beginFrame(c);
    }
    void drawQuad(const Texture* t, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B color) override {
        if (recording) frames.back().quads.push_back({t, corners, uv, color});
        ForwardingRenderer::drawQuad(t, corners, uv, color);
    }

    bool recording = false;
    std::chrono::steady_clock::duration uploading{};
    long uploads = 0;
    std::vector<Frame> frames;
    std::map<const Texture*, Image> firstPictures;  // what each texture first showed
    std::vector<std::shared_ptr<Texture>> kept;

  private:
    void keep(const Texture& t, const Image& image) {
        firstPictures.try_emplace(&t, image);
        std::optional<LabelText> text;
        std::swap(text, text_->last);
        if (!frames.empty()) frames.back().uploads.push_back({&t, image, std::move(text)});
    }
    RecordingText* text_;
};

// SdlSoftwareSdlQuads: SDL's software renderer drawing the quads itself, as the engine let it
// before it drew them on its own there.
enum class Target { SdlSoftware, SdlSoftwareSdlQuads, SdlWindow, Headless };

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
    RecordingText* recordingText = nullptr;
    TimedText* text = nullptr;
    bool ownQuads = false;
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
            if (target == Target::SdlSoftware || target == Target::SdlSoftwareSdlQuads) {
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
            std::unique_ptr<SdlRenderer> sdlRenderer;
            if (target == Target::SdlSoftwareSdlQuads)
                sdlRenderer = std::make_unique<SdlGeometryRenderer>(sdl, Size{480, 800});
            else
                sdlRenderer = SdlRenderer::forRenderer(
                    sdl, Size{480, 800},
                    surface ? surface->format->format : uint32_t{SDL_PIXELFORMAT_UNKNOWN});
            ownQuads = dynamic_cast<SdlSoftwareRenderer*>(sdlRenderer.get()) != nullptr;
            inner = std::move(sdlRenderer);
        }
        auto texts = std::make_unique<RecordingText>(std::make_unique<PangoTextRasteriser>());
        recordingText = texts.get();
        auto rec = std::make_unique<RecordingRenderer>(std::move(inner), recordingText);
        renderer = rec.get();
        EngineServices s;
        s.renderer = std::move(rec);
        s.text = std::move(texts);
        s.assetDir = QZ_ASSET_DIR;
        s.seed = 1;
        text = timeText(s);
        match = std::make_unique<MatchVolley>(std::move(s));
        return true;
    }
    // The volley's first frame is drawn and shown here, untimed: left in SDL's queue, it
    // would be drawn inside the first timed frame, one frame in 30 drawing two.
    void startVolley(unsigned seed) {
        match->setUp(kBalls, seed);
        match->engine->stepFrame(true);
        show();
    }
    [[gnu::noinline]] void draw() {
        match->engine->director().draw(match->engine->renderer());
        show();
    }
    void show() {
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
    if (m.sdl && SDL_GetRendererInfo(m.sdl, &info) == 0)
        state.SetLabel(m.ownQuads ? std::string(info.name) + ", the engine's quads on " +
                                        std::to_string(RowWorkers::defaultThreads()) + " threads"
                                  : info.name);
    int left = 0;
    std::chrono::steady_clock::duration labels{}, first{}, later{};
    long rendered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (left == 0) {
            m.startVolley(1);
            left = kFramesPerVolley;
        }
        m.match->engine->stepFrame(false);
        const bool volleyStart = left-- == kFramesPerVolley;
        const auto before = m.text->spent + m.renderer->uploading;
        const long count = m.text->rendered;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        m.draw();
        (volleyStart ? first : later) += std::chrono::steady_clock::now() - start;
        labels += m.text->spent + m.renderer->uploading - before;
        rendered += m.text->rendered - count;
    }
    // Label work inside the drawing (new label pictures drawn and uploaded), per frame.
    const double frames = static_cast<double>(state.iterations());
    state.counters["labelUs"] = std::chrono::duration<double, std::micro>(labels).count() / frames;
    state.counters["labelsDrawn"] = static_cast<double>(rendered) / frames;
    // A volley's first timed frame beside the others: alike, unless untimed work (the
    // volley's set-up) spills into the timed.
    const double volleys = std::ceil(frames / kFramesPerVolley);
    state.counters["firstMs"] = std::chrono::duration<double, std::milli>(first).count() / volleys;
    state.counters["laterMs"] =
        std::chrono::duration<double, std::milli>(later).count() / std::max(1.0, frames - volleys);
}

// Label pictures the raw way: one Pango context at the surface's scale (the same along both
// axes at the sizes measured) and one layout, kept for good; each text laid out, drawn white
// into an A8 image surface of its size, as the layout's box and ink need at that scale with a
// pixel to spare, and widened to RGBA.
class RawText {
  public:
    explicit RawText(Vec2 scale) : scale_(scale.x) {
        context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, o);
        cairo_font_options_destroy(o);
        pango_context_set_round_glyph_positions(context_, FALSE);
        PangoMatrix m = PANGO_MATRIX_INIT;
        pango_matrix_scale(&m, scale_, scale_);
        pango_context_set_matrix(context_, &m);
        layout_ = pango_layout_new(context_);
        font_ = pango_font_description_new();
    }
    ~RawText() {
        pango_font_description_free(font_);
        g_object_unref(layout_);
        g_object_unref(context_);
    }
    RawText(const RawText&) = delete;
    RawText& operator=(const RawText&) = delete;

    void draw(const LabelText& t, Image& image) {
        setStyle(t.style);
        pango_layout_set_text(layout_, t.text.data(), static_cast<int>(t.text.size()));
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout_, &ink, &logical);
        auto pt = [](int units) { return static_cast<float>(units) / PANGO_SCALE; };
        const bool wrapped = t.style.wrapWidth > 0;
        const float bx = wrapped ? 0 : pt(logical.x), by = pt(logical.y);
        float x0 = bx, y0 = by;
        float x1 = bx + (wrapped ? t.style.wrapWidth : pt(logical.width));
        float y1 = by + pt(logical.height);
        if (ink.width > 0 && ink.height > 0) {
            x0 = std::min(x0, pt(ink.x));
            y0 = std::min(y0, pt(ink.y));
            x1 = std::max(x1, pt(ink.x + ink.width));
            y1 = std::max(y1, pt(ink.y + ink.height));
        }
        const int px = static_cast<int>(std::floor((x0 - bx) * scale_)) - 1;
        const int py = static_cast<int>(std::floor((y0 - by) * scale_)) - 1;
        const int w = static_cast<int>(std::ceil((x1 - bx) * scale_)) + 1 - px;
        const int h = static_cast<int>(std::ceil((y1 - by) * scale_)) + 1 - py;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale_, scale_);
        cairo_translate(cr, -(bx + px / scale_), -(by + py / scale_));
        pango_cairo_show_layout(cr, layout_);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        widenCoverage(surface, image, w, h);
        cairo_surface_destroy(surface);
    }

  private:
    void setStyle(const TextStyle& s) {
        if (styled_ && s.fontSize == style_.fontSize && s.fontFamily == style_.fontFamily &&
            s.wrapWidth == style_.wrapWidth && s.alignment == style_.alignment &&
            s.language == style_.language)
            return;
        styled_ = true;
        style_ = s;
        // The faces the game asks for, as any hand drawing its texts would.
        pango_font_description_set_family(font_, PangoTextRasteriser::families(s).c_str());
        pango_font_description_set_absolute_size(font_, s.fontSize * PANGO_SCALE);
        pango_layout_set_font_description(layout_, font_);
        pango_layout_set_width(layout_,
                               s.wrapWidth > 0 ? static_cast<int>(s.wrapWidth * PANGO_SCALE) : -1);
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout_,
                                   s.alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                   : s.alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                         : PANGO_ALIGN_LEFT);
        PangoAttrList* attrs = pango_attr_list_new();
        if (!s.language.empty())
            pango_attr_list_insert(
                attrs, pango_attr_language_new(pango_language_from_string(s.language.c_str())));
        pango_layout_set_attributes(layout_, attrs);
        pango_attr_list_unref(attrs);
    }

    float scale_;
    PangoContext* context_;
    PangoLayout* layout_;
    PangoFontDescription* font_;
    bool styled_ = false;
    TextStyle style_;
};

enum class Labels {
    Kept,       // each text drawn once, its picture kept and used again
    EveryText,  // every picture laid out and drawn
    Given,      // the engine's pictures, ready made
};

// The quads of one volley's frames as the engine drew them, with a raw texture for each of
// the engine's textures (a slot), made again for each new picture, as the engine makes one.
struct RawFrames {
    struct Slot {
        SDL_Texture* texture;
        int w, h;
    };
    struct Quad {
        int slot;  // -1: a plain fill
        int tw, th;
        std::array<SDL_FPoint, 4> corners;  // output pixels, y down
        SDL_Rect src;
        Color4B color;
    };
    struct Upload {
        int slot;
        const Image* image;     // the engine's picture
        const LabelText* text;  // what it was drawn from, if a label's
    };
    struct Frame {
        std::vector<Quad> quads;
        std::vector<Upload> uploads;
    };
    std::vector<Frame> frames;
    std::vector<Slot> slots;
    std::vector<RecordingRenderer::Frame> recorded;  // owns the pictures and texts
    ~RawFrames() {
        for (const Slot& s : slots) SDL_DestroyTexture(s.texture);
    }
};

SDL_Texture* newTexture(SDL_Renderer* r, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

bool recordFrames(DrawnMatch& m, RawFrames& raw, int w, int h, std::string& why) {
    RecordingRenderer& rec = *m.renderer;
    rec.recording = true;
    m.recordingText->recording = true;
    m.startVolley(1);
    for (int f = 0; f < kFramesPerVolley; ++f) {
        m.match->engine->stepFrame(false);
        m.draw();
    }
    rec.recording = false;
    m.recordingText->recording = false;
    std::map<const Texture*, int> slotOf;
    for (auto& [tex, image] : rec.firstPictures) {
        SDL_Texture* t = newTexture(m.sdl, image.width, image.height);
        if (!t) {
            why = "cannot make textures";
            return false;
        }
        std::optional<Image> bled = bleedIntoTransparent(image);
        const Image& shown = bled ? *bled : image;
        SDL_UpdateTexture(t, nullptr, shown.rgba.data(), shown.width * 4);
        slotOf[tex] = static_cast<int>(raw.slots.size());
        raw.slots.push_back({t, image.width, image.height});
    }
    // The raw way must give each label picture the size of the engine's, to fit its texture.
    RawText text(rec.displayScale());
    Image drawn;
    raw.recorded = std::move(rec.frames);
    const float kx = w / 480.0f, ky = h / 800.0f;
    // The first recorded frame is the volley's start, drawn before the measured ones.
    for (size_t f = 1; f < raw.recorded.size(); ++f) {
        RawFrames::Frame frame;
        for (const auto& u : raw.recorded[f].uploads) {
            const LabelText* t = u.text ? &*u.text : nullptr;
            if (t) {
                text.draw(*t, drawn);
                if (drawn.width != u.image.width || drawn.height != u.image.height) {
                    why = "a raw label picture of another size than the engine's: " + t->text;
                    return false;
                }
            }
            frame.uploads.push_back({slotOf[u.texture], &u.image, t});
        }
        for (const auto& q : raw.recorded[f].quads) {
            // Nothing to see: the engine's renderer leaves these out, and so would anyone.
            if (q.color.a == 0) continue;
            const int slot = q.texture ? slotOf[q.texture] : -1;
            RawFrames::Quad r{
                slot,
                slot >= 0 ? raw.slots[slot].w : 1,
                slot >= 0 ? raw.slots[slot].h : 1,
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

// A label's picture into a new texture, in place of the one its slot had.
void upload(SDL_Renderer* r, RawFrames::Slot& slot, const Image& image) {
    SDL_DestroyTexture(slot.texture);
    slot.texture = newTexture(r, slot.w, slot.h);
    SDL_UpdateTexture(slot.texture, nullptr, image.rgba.data(), image.width * 4);
}

// What the raw loops keep from frame to frame.
struct RawState {
    RawState(Vec2 scale, Labels labels) : text(scale), labels(labels) {}
    RawText text;
    Labels labels;
    Image drawn;
    std::unordered_map<std::string, Image> pictures;  // Labels::Kept: by text and style
    std::string key;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// The picture of a label's text, drawn or kept as `state.labels` says.
const Image& labelPicture(RawState& state, const LabelText& t) {
    if (state.labels == Labels::EveryText) {
        state.text.draw(t, state.drawn);
        return state.drawn;
    }
    const TextStyle& s = t.style;
    state.key.assign(t.text);
    state.key.append(reinterpret_cast<const char*>(&s.fontSize), sizeof s.fontSize);
    state.key.append(reinterpret_cast<const char*>(&s.wrapWidth), sizeof s.wrapWidth);
    state.key.append(reinterpret_cast<const char*>(&s.alignment), sizeof s.alignment);
    state.key += s.fontFamily;
    state.key += '\0';
    state.key += s.language;
    auto [it, isNew] = state.pictures.try_emplace(state.key);
    if (isNew) state.text.draw(t, it->second);
    return it->second;
}

// One raw frame, apart so that a profiler can be pointed at it alone.
[[gnu::noinline]] void drawRaw(SDL_Renderer* r, RawFrames& raw, const RawFrames::Frame& frame,
                               bool geometry, bool window, RawState& state) {
    for (const auto& u : frame.uploads) {
        const Image& image =
            u.text && state.labels != Labels::Given ? labelPicture(state, *u.text) : *u.image;
        upload(r, raw.slots[u.slot], image);
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    auto texture = [&](int slot) { return slot >= 0 ? raw.slots[slot].texture : nullptr; };
    if (geometry) {
        // Batched while the texture stays the same, as any sprite batcher does.
        std::vector<SDL_Vertex>& vertices = state.vertices;
        std::vector<int>& indices = state.indices;
        for (size_t i = 0; i < frame.quads.size();) {
            const int slot = frame.quads[i].slot;
            vertices.clear();
            indices.clear();
            for (; i < frame.quads.size() && frame.quads[i].slot == slot; ++i) {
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
            SDL_RenderGeometry(r, texture(slot), vertices.data(), static_cast<int>(vertices.size()),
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
            SDL_Texture* t = texture(q.slot);
            if (!t) {
                SDL_SetRenderDrawColor(r, q.color.r, q.color.g, q.color.b, q.color.a);
                SDL_RenderFillRectF(r, &dst);
                continue;
            }
            const double angle = std::atan2(p[1].y - p[0].y, p[1].x - p[0].x) *
                                 static_cast<double>(kDegreesPerRadian);
            SDL_SetTextureColorMod(t, q.color.r, q.color.g, q.color.b);
            SDL_SetTextureAlphaMod(t, q.color.a);
            if (angle == 0)
                SDL_RenderCopyF(r, t, &q.src, &dst);
            else
                SDL_RenderCopyExF(r, t, &q.src, &dst, angle, nullptr, SDL_FLIP_NONE);
        }
    }
    finish(r, window);
    SDL_RenderPresent(r);
}

void rawFrames(benchmark::State& state, Target target, bool geometry, Labels labels) {
    DrawnMatch m;
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    RawFrames raw;
    std::string why;
    if (!m.open(target, w, h)) {
        state.SkipWithError(m.why.c_str());
        return;
    }
    if (!recordFrames(m, raw, w, h, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    SDL_Renderer* r = m.sdl;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    RawState keep(m.renderer->displayScale(), labels);
    // What a frame holds: quads drawn, label pictures put into textures.
    size_t quads = 0, uploads = 0;
    for (const auto& frame : raw.frames) {
        quads += frame.quads.size();
        uploads += frame.uploads.size();
    }
    state.counters["quads"] = static_cast<double>(quads) / raw.frames.size();
    state.counters["pictures"] = static_cast<double>(uploads) / raw.frames.size();
    size_t f = 0;
    for (auto _ : state) {
        drawRaw(r, raw, raw.frames[f++ % raw.frames.size()], geometry, m.window != nullptr, keep);
    }
}

void BM_MatchDrawSdlSoftware(benchmark::State& s) {
    engineFrames(s, Target::SdlSoftware);
}
void BM_MatchDrawSdlSoftwareSdlQuads(benchmark::State& s) {
    engineFrames(s, Target::SdlSoftwareSdlQuads);
}
void BM_MatchDrawSdlSoftwareRawGeometry(benchmark::State& s) {
    rawFrames(s, Target::SdlSoftware, true, Labels::Kept);
}
void BM_MatchDrawSdlSoftwareRawGeometryEveryText(benchmark::State& s) {
    rawFrames(s, Target::SdlSoftware, true, Labels::EveryText);
}
void BM_MatchDrawSdlSoftwareRawGeometryGivenText(benchmark::State& s) {
    rawFrames(s, Target::SdlSoftware, true, Labels::Given);
}
void BM_MatchDrawSdlSoftwareRawCopy(benchmark::State& s) {
    rawFrames(s, Target::SdlSoftware, false, Labels::Kept);
}
void BM_MatchDrawSdlWindow(benchmark::State& s) {
    engineFrames(s, Target::SdlWindow);
}
void BM_MatchDrawSdlWindowRawGeometry(benchmark::State& s) {
    rawFrames(s, Target::SdlWindow, true, Labels::Kept);
}
void BM_MatchDrawSdlWindowRawGeometryEveryText(benchmark::State& s) {
    rawFrames(s, Target::SdlWindow, true, Labels::EveryText);
}
void BM_MatchDrawSdlWindowRawGeometryGivenText(benchmark::State& s) {
    rawFrames(s, Target::SdlWindow, true, Labels::Given);
}
void BM_MatchDrawSdlWindowRawCopy(benchmark::State& s) {
    rawFrames(s, Target::SdlWindow, false, Labels::Kept);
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
// Real time throughout: the engine's software renderer draws on more threads than the caller's.
BENCHMARK(BM_MatchDrawSdlSoftware) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlSoftwareSdlQuads) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlSoftwareRawGeometry) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlSoftwareRawGeometryEveryText) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlSoftwareRawGeometryGivenText) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlSoftwareRawCopy) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlWindow) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlWindowRawGeometry) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlWindowRawGeometryEveryText) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlWindowRawGeometryGivenText) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawSdlWindowRawCopy) QZ_SIZES->UseRealTime();
BENCHMARK(BM_MatchDrawHeadless) QZ_SIZES;

}  // namespace
