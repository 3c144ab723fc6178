// The desktop backend's costs: a frame through the SDL renderer (sent, or skipped because
// it is the same as the last), and the settings store's write-and-flush, the game's pattern.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/sdl/SdlSoftwareRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Vec2;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// A match-like frame: a full-screen background and `quads` small sprites of one atlas,
// drawn by SDL's software renderer onto a 540 x 1170 surface.
void frames(benchmark::State& state, bool still) {
    const int quads = static_cast<int>(state.range(0));
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(
        SDL_CreateRGBSurfaceWithFormat(0, 540, 1170, 32, SDL_PIXELFORMAT_RGBA32));
    engine::SdlSoftwareRenderer renderer(SDL_CreateSoftwareRenderer(surface.get()), {480, 800});
    engine::Image atlas(64, 64);
    for (size_t i = 0; i < atlas.rgba.size(); ++i) atlas.rgba[i] = static_cast<uint8_t>(i * 7);
    auto texture = renderer.createTexture(atlas);
    int frame = 0;
    for (auto _ : state) {
        const float shift = still ? 0.0f : static_cast<float>(frame++ % 50);
        renderer.beginFrame({0, 0, 0, 255});
        renderer.drawQuad(nullptr, {Vec2{0, 0}, {480, 0}, {480, 800}, {0, 800}}, {},
                          {30, 120, 40, 255});
        for (int i = 0; i < quads; ++i) {
            float x = static_cast<float>(i % 12) * 40 + shift, y = static_cast<float>(i / 12) * 40;
            renderer.drawQuad(texture.get(),
                              {Vec2{x, y}, {x + 36, y}, {x + 36, y + 36}, {x, y + 36}},
                              {0, 0, 64, 64}, {255, 255, 255, 255});
        }
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.frameSent());
    }
    state.SetItemsProcessed(state.iterations() * (quads + 1));
}

void BM_SdlRendererFrameSent(benchmark::State& state) {
    frames(state, false);
}
BENCHMARK(BM_SdlRendererFrameSent)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_SdlRendererFrameStill(benchmark::State& state) {
    frames(state, true);
}
BENCHMARK(BM_SdlRendererFrameStill)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_StoreSetAndFlush(benchmark::State& state) {
    testing_support::TempDir dir;
    engine::KeyValueStore store(dir.path("settings"));
    for (const char* key : {"QBHighScore", "QBLang", "QBstageCount"}) store.setInt(key, 1);
    int n = 0;
    for (auto _ : state) {
        store.setInt("ACHtotGoal", ++n);
        benchmark::DoNotOptimize(store.flush());
    }
}
BENCHMARK(BM_StoreSetAndFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
