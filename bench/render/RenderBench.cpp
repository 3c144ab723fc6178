#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "engine/platform/headless/SoftwareRenderer.h"
#include "engine/text/PangoTextRasteriser.h"

using namespace engine;

namespace {

// A screen like the match: a full-screen background, a grid of textured blocks, a few
// translucent and turned pieces: about a hundred quads.
void BM_SoftwareFrameOf100Quads(benchmark::State& state) {
    int scale = static_cast<int>(state.range(0));
    SoftwareRenderer r(480 * scale, 800 * scale);
    Image img(160, 100);
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 7);
    auto tex = r.createTexture(img);
    auto quad = [](float x, float y, float w, float h, float deg) {
        float c = std::cos(deg / kDegreesPerRadian), s = std::sin(deg / kDegreesPerRadian);
        auto p = [&](float dx, float dy) { return Vec2{x + dx * c - dy * s, y + dx * s + dy * c}; };
        return std::array<Vec2, 4>{p(-w / 2, -h / 2), p(w / 2, -h / 2), p(w / 2, h / 2),
                                   p(-w / 2, h / 2)};
    };
    for (auto _ : state) {
        r.beginFrame({0, 0, 0, 255});
        r.drawQuad(tex.get(), quad(240, 400, 480, 800, 0), {0, 0, 160, 100}, {255, 255, 255, 255});
        for (int i = 0; i < 90; ++i)
            r.drawQuad(tex.get(), quad(40 + (i % 6) * 80, 300 + (i / 6) * 30, 80, 50, 0),
                       {0, 0, 80, 50}, {200, 120, 80, 255});
        for (int i = 0; i < 9; ++i)
            r.drawQuad(nullptr, quad(60 + i * 45, 200, 30, 30, i * 10.0f), {}, {0, 0, 0, 120});
        r.endFrame();
    }
}
BENCHMARK(BM_SoftwareFrameOf100Quads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A screenshot: the frame as a straight-alpha image.
void BM_ReadPixels(benchmark::State& state) {
    SoftwareRenderer r(480, 800);
    r.beginFrame({10, 20, 30, 255});
    for (auto _ : state) benchmark::DoNotOptimize(r.readPixels());
}
BENCHMARK(BM_ReadPixels)->Unit(benchmark::kMillisecond);

// Laying out a label's text: the process's first layout pays for fontconfig and the font
// cache, so this runs once and before any other benchmark that lays out text.
void BM_MeasureFirstLayout(benchmark::State& state) {
    for (auto _ : state) {
        PangoTextRasteriser text;
        TextStyle style;
        style.fontSize = 24;
        benchmark::DoNotOptimize(text.measure("BEST: 120", style));
    }
}
BENCHMARK(BM_MeasureFirstLayout)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MeasureWarm(benchmark::State& state) {
    PangoTextRasteriser text;
    TextStyle style;
    style.fontSize = 24;
    text.measure("warm up", style);
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(text.measure("BEST: " + std::to_string(n++), style));
}
BENCHMARK(BM_MeasureWarm)->Unit(benchmark::kMicrosecond);

void BM_RenderLabelTexture(benchmark::State& state) {
    PangoTextRasteriser text;
    TextStyle style;
    style.fontSize = 24;
    text.measure("warm up", style);
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(text.render("BEST: " + std::to_string(n++), style, {2, 2}));
}
BENCHMARK(BM_RenderLabelTexture)->Unit(benchmark::kMicrosecond);

// A label drawn frame after frame without a change: no rasterising, just its quad.
void BM_UnchangedLabelFrame(benchmark::State& state) {
    auto engine = Engine::create(makeHeadlessServices(QZ_ASSET_DIR, "", 1, 480, 800));
    auto scene = Scene::create();
    Label* l = scene->addChild(Label::createWithSystemFont(engine->text(), "KICK OFF !!", "", 60));
    l->setPosition({240, 400});
    engine->director().runWithScene(std::move(scene));
    for (auto _ : state) engine->stepFrame(true);
}
BENCHMARK(BM_UnchangedLabelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
