// Peak resident memory of a 200-ball match on stage 30's board (match_memory), headless and
// in a window, as the kernel counts it for the process (ru_maxrss). The window needs a
// display: run the program under xvfb-run (xvfb-run -a -s "-screen 0 1080x1920x24" ...).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "bench/program/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kVolleys = "3";

void peakMemory(benchmark::State& state, const std::string& mode,
                std::map<std::string, std::string> environment = {}) {
    environment["SDL_AUDIODRIVER"] = "dummy";
    long peakKb = 0;
    for (auto _ : state) {
        testing_support::TempDir dir;
        ChildProcess::Outcome run =
            ChildProcess::run({QZ_MATCH_MEMORY, mode, kVolleys, dir.path("data")}, environment,
                              dir.path(), dir.path("played.json"));
        if (!run.ran || run.exitCode != 0) {
            state.SkipWithError(("the 200-ball match did not run to its end, exit code " +
                                 std::to_string(run.exitCode))
                                    .c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        peakKb = std::max(peakKb, run.maxResidentKb);
    }
    state.counters["maxResidentMB"] = static_cast<double>(peakKb) / 1024;
}

void BM_PeakMemoryMatch200Balls_Headless(benchmark::State& state) {
    peakMemory(state, "headless");
}
BENCHMARK(BM_PeakMemoryMatch200Balls_Headless)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// 0: OpenGL asked for by name (QZ_RENDERER=accelerated): with no graphics card, Mesa's
// software rasteriser, which the game picked before it chose for itself; 1: the renderer the
// game picks, SDL's own software renderer on such a machine, with nothing of OpenGL loaded.
void BM_PeakMemoryMatch200Balls_Window(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        for (auto _ : state) state.SkipWithError("no display: run it under xvfb-run");
        return;
    }
    if (state.range(0) == 0) {
        peakMemory(state, "window", {{"QZ_RENDERER", "accelerated"}});
        state.SetLabel("OpenGL asked for");
    } else {
        peakMemory(state, "window");
        state.SetLabel("the game's renderer");
    }
}
BENCHMARK(BM_PeakMemoryMatch200Balls_Window)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
