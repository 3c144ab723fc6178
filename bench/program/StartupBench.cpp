// Start-up of the real program, from spawn to the exit right after it has drawn the first
// frame of the title in full and written it out, headless: the splash's second and its
// half-second fade are game time, which a headless run goes through as fast as the machine
// can, so what is left is the program's own start-up. Warm (fontconfig's caches as the
// machine has them) and cold (fontconfig pointed at an empty cache folder of its own, as on
// the first start after fonts were installed), beside a raw program doing the same work with
// SDL_image, Pango and cairo directly. The peak resident memory of each run is a counter.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/program/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

// The splash's 1 s (60 frames) and its 0.5 s tile fade (30 frames): the title's first frame
// with nothing of the splash left.
constexpr int kTitleInFull = 90;

// The machine's font folders and rules, with one cache folder of its own and no other: every
// font is scanned again and its cache written there.
std::map<std::string, std::string> coldFontCache(const testing_support::TempDir& dir) {
    std::filesystem::create_directories(dir.path("fc-cache"));
    std::ofstream(dir.path("fonts.conf"))
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
           "<fontconfig>\n  <dir>/usr/share/fonts</dir>\n  <dir>/usr/local/share/fonts</dir>\n"
           "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n  <cachedir>"
        << dir.path("fc-cache") << "</cachedir>\n</fontconfig>\n";
    return {{"FONTCONFIG_FILE", dir.path("fonts.conf")}, {"XDG_CACHE_HOME", dir.path("xdg")}};
}

long filesIn(const std::string& folder) {
    std::error_code ec;
    long n = 0;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); ++it)
        ++n;
    return n;
}

// One start-up per iteration; `command` makes the command line for a fresh folder.
template <class Command>
void startUp(benchmark::State& state, Command command) {
    const bool cold = state.range(0) != 0;
    long peakKb = 0, cacheFiles = 0;
    for (auto _ : state) {
        testing_support::TempDir dir;
        std::map<std::string, std::string> environment;
        if (cold) environment = coldFontCache(dir);
        ChildProcess::Outcome run = ChildProcess::run(command(dir), environment, dir.path());
        if (!run.ran || run.exitCode != 0 || !std::filesystem::exists(dir.path("title.png"))) {
            state.SkipWithError("the program did not draw its title");
            return;
        }
        state.SetIterationTime(run.seconds);
        peakKb = std::max(peakKb, run.maxResidentKb);
        if (cold) cacheFiles = filesIn(dir.path("fc-cache"));
    }
    state.counters["maxResidentMB"] = static_cast<double>(peakKb) / 1024;
    // Shows that a cold run really built fontconfig's cache anew.
    if (cold) state.counters["fontCachesWritten"] = static_cast<double>(cacheFiles);
    state.SetLabel(cold ? "cold font cache" : "warm");
}

void BM_StartupToTitle(benchmark::State& state) {
    startUp(state, [](const testing_support::TempDir& dir) {
        std::ofstream(dir.path("title.qzs")) << kTitleInFull << " screenshot title.png\n"
                                             << kTitleInFull << " end\n";
        return std::vector<std::string>{QZ_GAME_BINARY,   "--headless", "--data-dir",
                                        dir.path("data"), "--script",   dir.path("title.qzs"),
                                        "--seed",         "1"};
    });
}
BENCHMARK(BM_StartupToTitle)
    ->Arg(0)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToTitle)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartupToTitleRaw(benchmark::State& state) {
    startUp(state, [](const testing_support::TempDir& dir) {
        return std::vector<std::string>{QZ_STARTUP_RAW, QZ_ASSET_DIR, dir.path("title.png")};
    });
}
BENCHMARK(BM_StartupToTitleRaw)
    ->Arg(0)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToTitleRaw)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
