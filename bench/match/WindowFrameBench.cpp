// The whole frame as the player waits for it, in a real window at 540 x 900: the match's
// logic and physics, the drawing and the present, on the window's default renderer (OpenGL
// where there is a driver; Mesa's llvmpipe on a machine without a graphics card) and on SDL's
// software renderer (the engine drawing the frame itself). A stage-30 board with 50 to 1000
// balls in flight at once, spread over the field, each frame read back before it is
// presented so that its drawing is in its own time. Needs a display (xvfb-run).
//
// Beside the mean: the median and the 99th percentile of the frames' wall times, and the CPU
// time the whole process spent a frame (every thread: Mesa's, the engine's drawing bands).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/match/MatchVolley.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/text/PangoTextRasteriser.h"

using namespace engine;

namespace {

constexpr int kW = 540, kH = 900;
constexpr int kFramesPerVolley = 60;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void windowFrames(benchmark::State& state, bool software) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError((std::string("no display: ") + SDL_GetError()).c_str());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl =
        window ? SDL_CreateRenderer(window, -1,
                                    software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
               : nullptr;
    if (!sdl) {
        state.SkipWithError((std::string("no renderer: ") + SDL_GetError()).c_str());
        if (window) SDL_DestroyWindow(window);
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0) state.SetLabel(info.name);
    {
        EngineServices s;
        s.renderer = SdlRenderer::forRenderer(sdl, Size{480, 800});
        s.text = std::make_unique<PangoTextRasteriser>();
        s.assetDir = QZ_ASSET_DIR;
        s.seed = 1;
        MatchVolley m(std::move(s));
        const int balls = static_cast<int>(state.range(0));
        std::vector<double> frameMs;
        double cpu = 0;
        int left = 0;
        unsigned volley = 0;
        for (auto _ : state) {
            if (left == 0) {
                state.PauseTiming();
                m.setUp(balls, 1 + volley++ % 4);
                m.engine->stepFrame(true);
                SDL_RenderPresent(sdl);
                left = kFramesPerVolley;
                state.ResumeTiming();
            }
            --left;
            const double cpuBefore = processCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            m.engine->stepFrame(true);
            SDL_Rect one{0, 0, 1, 1};
            uint32_t pixel = 0;
            SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
            SDL_RenderPresent(sdl);
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            cpu += processCpuSeconds() - cpuBefore;
        }
        state.counters["medianMs"] = percentile(frameMs, 0.5);
        state.counters["p99Ms"] = percentile(frameMs, 0.99);
        state.counters["cpuMsPerFrame"] = cpu * 1000 / static_cast<double>(frameMs.size());
    }
    SDL_DestroyWindow(window);
}

void BM_WindowFrameDefault(benchmark::State& state) {
    windowFrames(state, false);
}
void BM_WindowFrameSoftware(benchmark::State& state) {
    windowFrames(state, true);
}

void ballCounts(benchmark::internal::Benchmark* b) {
    for (int balls : {50, 200, 1000}) b->Arg(balls);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
}

BENCHMARK(BM_WindowFrameDefault)->Apply(ballCounts);
BENCHMARK(BM_WindowFrameSoftware)->Apply(ballCounts);

}  // namespace
