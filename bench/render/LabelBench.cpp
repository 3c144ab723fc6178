// A changed label's cost on the window's path, piece by piece and whole, beside the same
// work done with Pango, Cairo and SDL directly by a competent hand (one context kept, one
// layout to measure, one to draw, a texture updated in place).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/render/RawPicture.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/text/PangoTextRasteriser.h"

using namespace engine;

namespace {

// The window's scale at 540 x 900: labels are drawn at 1.125 pixels a point.
constexpr Vec2 kScale{1.125f, 1.125f};
constexpr float kFontSize = 22;
// Block labels that change in one frame of a 1000-ball volley.
constexpr int kChangingLabels = 44;

TextStyle blockStyle() {
    TextStyle s;
    s.fontSize = kFontSize;
    return s;
}

// The raw way: one context to measure, one to draw at the surface's scale, kept for good.
struct RawText {
    PangoContext* measuring;
    PangoContext* drawing;
    PangoFontDescription* font;
    RawText() {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        measuring = pango_font_map_create_context(map);
        drawing = pango_font_map_create_context(map);
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        for (PangoContext* c : {measuring, drawing}) {
            pango_cairo_context_set_font_options(c, o);
            pango_context_set_round_glyph_positions(c, FALSE);
        }
        cairo_font_options_destroy(o);
        font = pango_font_description_new();
        // The faces the engine asks for a label with no family of its own.
        pango_font_description_set_family(font, PangoTextRasteriser::families({}).c_str());
        pango_font_description_set_absolute_size(font, kFontSize * PANGO_SCALE);
    }
    ~RawText() {
        pango_font_description_free(font);
        g_object_unref(measuring);
        g_object_unref(drawing);
    }
    PangoLayout* layout(PangoContext* c, const std::string& s) {
        PangoLayout* l = pango_layout_new(c);
        pango_layout_set_font_description(l, font);
        pango_layout_set_text(l, s.data(), static_cast<int>(s.size()));
        return l;
    }
    Size measure(const std::string& s) {
        PangoLayout* l = layout(measuring, s);
        PangoRectangle ink, logical;
        pango_layout_get_extents(l, &ink, &logical);
        g_object_unref(l);
        return {static_cast<float>(logical.width) / PANGO_SCALE,
                static_cast<float>(logical.height) / PANGO_SCALE};
    }
    // White text with alpha coverage, at kScale, into `image` (resized to fit).
    void render(const std::string& s, Size box, Image& image) {
        int w = static_cast<int>(box.width * kScale.x) + 3;
        int h = static_cast<int>(box.height * kScale.y) + 3;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_translate(cr, 1, 1);
        cairo_scale(cr, kScale.x, kScale.y);
        pango_cairo_update_context(cr, drawing);
        PangoLayout* l = layout(drawing, s);
        pango_cairo_show_layout(cr, l);
        g_object_unref(l);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        widenCoverage(surface, image, w, h);
        cairo_surface_destroy(surface);
    }
};

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// SDL's software renderer on a 540 x 900 surface.
struct Window {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface{
        SDL_CreateRGBSurfaceWithFormat(0, 540, 900, 32, SDL_PIXELFORMAT_RGBA32)};
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
};

void BM_LabelMeasure(benchmark::State& state) {
    PangoTextRasteriser text;
    text.measure("warm up", blockStyle());
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(text.measure(std::to_string(n++), blockStyle()));
}
BENCHMARK(BM_LabelMeasure)->Unit(benchmark::kMicrosecond);

void BM_LabelMeasureRaw(benchmark::State& state) {
    RawText raw;
    raw.measure("warm up");
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(raw.measure(std::to_string(n++)));
}
BENCHMARK(BM_LabelMeasureRaw)->Unit(benchmark::kMicrosecond);

// A label's picture after its text changed (measured already, as setString does).
void BM_LabelRender(benchmark::State& state) {
    PangoTextRasteriser text;
    text.render("warm up", blockStyle(), kScale);
    int n = 0;
    for (auto _ : state) {
        std::string s = std::to_string(n++);
        text.measure(s, blockStyle());
        benchmark::DoNotOptimize(text.render(s, blockStyle(), kScale));
    }
}
BENCHMARK(BM_LabelRender)->Unit(benchmark::kMicrosecond);

void BM_LabelRenderRaw(benchmark::State& state) {
    RawText raw;
    Image image;
    raw.render("warm up", raw.measure("warm up"), image);
    int n = 0;
    for (auto _ : state) {
        std::string s = std::to_string(n++);
        raw.render(s, raw.measure(s), image);
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_LabelRenderRaw)->Unit(benchmark::kMicrosecond);

// A label's picture into the window's renderer.
void BM_LabelUpload(benchmark::State& state) {
    Window w;
    auto renderer = SdlRenderer::forRenderer(w.sdl, Size{480, 800}, w.surface->format->format);
    PangoTextRasteriser text;
    Image image = text.render("37", blockStyle(), kScale).image;
    for (auto _ : state) benchmark::DoNotOptimize(renderer->createTexture(image));
}
BENCHMARK(BM_LabelUpload)->Unit(benchmark::kMicrosecond);

void BM_LabelUploadRaw(benchmark::State& state) {
    Window w;
    PangoTextRasteriser text;
    Image image = text.render("37", blockStyle(), kScale).image;
    SDL_Texture* t = SDL_CreateTexture(w.sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    for (auto _ : state) SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(w.sdl);
}
BENCHMARK(BM_LabelUploadRaw)->Unit(benchmark::kMicrosecond);

// An engine drawing into SDL's software renderer at 540 x 900, and `count` labels that all
// change every frame, each counting down from where it started (block numbers being hit),
// or one counting up (the result's score).
struct LabelFrames {
    Window w;
    std::unique_ptr<Engine> engine;
    std::vector<Label*> labels;
    explicit LabelFrames(int count) {
        EngineServices s;
        s.renderer = SdlRenderer::forRenderer(w.sdl, Size{480, 800}, w.surface->format->format);
        s.text = std::make_unique<PangoTextRasteriser>();
        s.assetDir = QZ_ASSET_DIR;
        engine = Engine::create(std::move(s));
        auto scene = Scene::create();
        for (int i = 0; i < count; ++i) {
            Label* l =
                scene->addChild(Label::createWithSystemFont(engine->text(), "0", "", kFontSize));
            l->setPosition({40.0f + 80 * (i % 6), 700.0f - 50 * (i / 6)});
            labels.push_back(l);
        }
        engine->director().runWithScene(std::move(scene));
        engine->stepFrame(true);
    }
};

void BM_LabelsChangingEveryFrame(benchmark::State& state) {
    LabelFrames f(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < f.labels.size(); ++i)
            f.labels[i]->setString(std::to_string(1 + (int(i) * 37 + 900 - frame % 900) % 90));
        f.engine->stepFrame(true);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LabelsChangingEveryFrame)->Arg(1)->Arg(kChangingLabels)->Unit(benchmark::kMicrosecond);

// The same frames with the labels' texts kept and the labels moved instead, so that every
// frame is drawn: what the frame costs besides the labels' work.
void BM_LabelsMovingEveryFrame(benchmark::State& state) {
    LabelFrames f(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        for (Label* l : f.labels) l->setPosition(l->position() + Vec2{frame % 2 ? 1.0f : -1.0f, 0});
        f.engine->stepFrame(true);
        ++frame;
    }
}
BENCHMARK(BM_LabelsMovingEveryFrame)->Arg(1)->Arg(kChangingLabels)->Unit(benchmark::kMicrosecond);

// The raw way for the same labels: measure, draw, update the texture, copy it; `text` gives
// label i's text in frame f.
template <typename Text>
void rawLabelFrames(benchmark::State& state, int count, Text text) {
    Window w;
    RawText raw;
    std::vector<SDL_Texture*> textures(count, nullptr);
    std::vector<Image> images(count);
    int frame = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(w.sdl, 0, 0, 0, 255);
        SDL_RenderClear(w.sdl);
        for (int i = 0; i < count; ++i) {
            std::string s = text(i, frame);
            Size box = raw.measure(s);
            int oldW = images[i].width, oldH = images[i].height;
            raw.render(s, box, images[i]);
            if (!textures[i] || oldW != images[i].width || oldH != images[i].height) {
                if (textures[i]) SDL_DestroyTexture(textures[i]);
                textures[i] =
                    SDL_CreateTexture(w.sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      images[i].width, images[i].height);
                SDL_SetTextureBlendMode(textures[i], SDL_BLENDMODE_BLEND);
            }
            SDL_UpdateTexture(textures[i], nullptr, images[i].rgba.data(), images[i].width * 4);
            SDL_FRect dst{45.0f * (i % 6), 900 - 56.0f * (i / 6),
                          static_cast<float>(images[i].width),
                          static_cast<float>(images[i].height)};
            SDL_RenderCopyF(w.sdl, textures[i], nullptr, &dst);
        }
        SDL_RenderPresent(w.sdl);
        ++frame;
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(w.sdl);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_LabelsChangingEveryFrameRaw(benchmark::State& state) {
    rawLabelFrames(state, static_cast<int>(state.range(0)), [](int i, int frame) {
        return std::to_string(1 + (i * 37 + 900 - frame % 900) % 90);
    });
}
BENCHMARK(BM_LabelsChangingEveryFrameRaw)
    ->Arg(1)
    ->Arg(kChangingLabels)
    ->Unit(benchmark::kMicrosecond);

// The result's score counting up, a new number every frame.
void BM_CountUpLabel(benchmark::State& state) {
    LabelFrames f(1);
    int n = 0;
    for (auto _ : state) {
        f.labels[0]->setString(std::to_string(n++));
        f.engine->stepFrame(true);
    }
}
BENCHMARK(BM_CountUpLabel)->Unit(benchmark::kMicrosecond);

void BM_CountUpLabelRaw(benchmark::State& state) {
    rawLabelFrames(state, 1, [](int, int frame) { return std::to_string(frame); });
}
BENCHMARK(BM_CountUpLabelRaw)->Unit(benchmark::kMicrosecond);

}  // namespace
