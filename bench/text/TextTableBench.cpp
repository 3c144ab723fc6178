#include <benchmark/benchmark.h>

#include <cstdio>

#include "host/HostBridge.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

// A language change: 22 copies into slots allocated once at construction.
void BM_LanguageChange(benchmark::State& state) {
    GAME_INFO_TEXT table;
    int language = 0;
    for (auto _ : state) {
        table.textsetting(language);
        benchmark::DoNotOptimize(table.Get_Text(16));
        language = (language + 1) % GAME_INFO_TEXT::kLanguageCount;
    }
}
BENCHMARK(BM_LanguageChange);

// What a score board does each time the best score changes.
void BM_FormatBestScore(benchmark::State& state) {
    GAME_INFO_TEXT table;
    table.textsetting(0);
    char line[64];
    int score = 0;
    for (auto _ : state) {
        std::snprintf(line, sizeof line, table.Get_Text(6), ++score);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_FormatBestScore);

// A bridge call on a desktop run: reported, then a failed lookup with no VM.
void BM_HostCallWithoutHost(benchmark::State& state) {
    for (auto _ : state) submitBestScoreJNI(42);
}
BENCHMARK(BM_HostCallWithoutHost);

}  // namespace
