// The long soak, run by scripts/soak rather than with the tests: whole matches on the
// headless engine, each on a seed of its own, with a bot that aims at the goal or anywhere
// up the field. Every volley must end and every finished match must reach the result
// screen; it reports the longest volley, the slowest frame and how the process's memory
// grew from the first matches to the last, and exits non-zero on any failure.
//
//   match_soak [MATCHES] [FIRST_SEED]
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "match/Scene_Game.h"
#include "state/GameData.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

constexpr int kVolleyLimit = 60 * 60;  // a minute of play for one volley is a stuck ball
constexpr int kVolleysPerMatch = 400;
constexpr int kResultFrames = 60;  // the game-over banner's time, and some

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Totals {
    long volleys = 0, frames = 0, cut = 0;
    int longestVolley = 0, bestStage = 0;
    // Where the longest volley was, to replay it: the match's seed and the volley's number.
    long longestVolleySeed = -1;
    int longestVolleyIndex = -1;
    double slowestFrameMs = 0, slowestFirstFrameMs = 0;
    // Frames by time in tenths of a millisecond, the last bucket for everything slower: a
    // busy machine makes the slowest frame noisy, the top of the distribution less so.
    std::array<long, 1001> tenthsOfMs{};
    long overAFrame = 0;  // frames slower than 1/60 s of wall time
    double percentile(double share) const {
        long total = 0;
        for (long n : tenthsOfMs) total += n;
        long seen = 0;
        for (size_t i = 0; i < tenthsOfMs.size(); ++i)
            if ((seen += tenthsOfMs[i]) >= share * total) return (i + 1) / 10.0;
        return tenthsOfMs.size() / 10.0;
    }
    long slowestFrameMatch = -1;
};

using Clock = std::chrono::steady_clock;

// One match on a fresh engine; false, with a message, on a failure.
bool playMatch(long seed, Totals& t) {
    testing_support::TempDir dir;
    auto engine = testing_support::makeTestEngine(dir.path() + "/settings", seed);
    srand48(seed);
    g_Data.soundOn = true;
    g_Data.phoneCalled = false;
    g_TEXT.textsetting(1);
    auto scene = Scene_Game::createScene();
    if (!scene) {
        std::fprintf(stderr, "soak: seed %ld: no match scene\n", seed);
        return false;
    }
    auto* game = dynamic_cast<Scene_Game*>(scene->children().front());
    engine->director().runWithScene(std::move(scene));
    bool first = true;  // a match's first frame builds its board: timed apart
    auto step = [&] {
        auto start = Clock::now();
        engine->stepFrame(false);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (first) {
            t.slowestFirstFrameMs = std::max(t.slowestFirstFrameMs, ms);
            first = false;
            return;
        }
        t.tenthsOfMs[std::min<size_t>(static_cast<size_t>(ms * 10), t.tenthsOfMs.size() - 1)]++;
        t.overAFrame += ms > 1000.0 / 60;
        if (ms > t.slowestFrameMs) {
            t.slowestFrameMs = ms;
            t.slowestFrameMatch = seed;
        }
        ++t.frames;
    };
    step();
    // Every other match starts on a later board (gray and glue blocks, rows entering on
    // descent), which the bot rarely reaches by itself.
    if (seed % 2) {
        g_Data.stage = 5 + static_cast<int>(seed % 40);
        game->blockDraw();
    }
    std::mt19937 bot(static_cast<unsigned>(seed));
    std::uniform_real_distribution<float> x(0, 480), y(150, 700);
    int played = 0;
    while (!game->gameOver() && played < kVolleysPerMatch) {
        engine::Vec2 aim =
            bot() % 2 ? engine::Vec2{game->goalX(), 630} : engine::Vec2{x(bot), y(bot)};
        engine->queueTouch(engine::TouchPhase::Began, engine::Touch{0, aim});
        engine->queueTouch(engine::TouchPhase::Ended, engine::Touch{0, aim});
        step();
        if (!game->ballsInPlay() && !game->gameOver()) {
            std::fprintf(stderr, "soak: seed %ld: a shot started no volley\n", seed);
            return false;
        }
        int frames = 0;
        while (game->ballsInPlay() && !game->gameOver()) {
            if (++frames > kVolleyLimit) {
                std::fprintf(stderr, "soak: seed %ld: a volley did not end at stage %d\n", seed,
                             g_Data.stage);
                return false;
            }
            step();
        }
        if (frames > t.longestVolley) {
            t.longestVolley = frames;
            t.longestVolleySeed = seed;
            t.longestVolleyIndex = played;
        }
        ++played;
        ++t.volleys;
    }
    t.bestStage = std::max(t.bestStage, g_Data.stage);
    if (!game->gameOver()) {
        ++t.cut;
        return true;
    }
    for (int i = 0; i < kResultFrames; ++i) step();
    std::string shown = engine->director().runningScene()->children().front()->kindName();
    if (shown != "Scene_Result") {
        std::fprintf(stderr, "soak: seed %ld: the match ended on %s, not the result\n", seed,
                     shown.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const long matches = argc > 1 ? std::atol(argv[1]) : 1000;
    const long firstSeed = argc > 2 ? std::atol(argv[2]) : 1;
    if (matches <= 0) {
        std::fprintf(stderr, "usage: match_soak [MATCHES] [FIRST_SEED]\n");
        return 2;
    }
    Totals t;
    long early = 0;
    const auto start = Clock::now();
    for (long i = 0; i < matches; ++i) {
        if (!playMatch(firstSeed + i, t)) return 1;
        // Memory once the process has settled (fonts, caches), against the end.
        if (i == std::min<long>(matches - 1, 19)) early = residentKb();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(
        "{\"matches\": %ld, \"volleys\": %ld, \"frames\": %ld, \"cutAtVolleyLimit\": %ld, "
        "\"bestStage\": %d, \"longestVolleyFrames\": %d, \"longestVolleySeed\": %ld, "
        "\"longestVolleyIndex\": %d, \"slowestFrameMs\": %.3f, "
        "\"slowestFrameSeed\": %ld, \"slowestFirstFrameMs\": %.3f, \"residentKbAfter20\": %ld, "
        "\"residentKbAtEnd\": %ld, \"frameMsP99\": %.1f, \"frameMsP99_9\": %.1f, "
        "\"framesOver16_7ms\": %ld, \"seconds\": %.1f}\n",
        matches, t.volleys, t.frames, t.cut, t.bestStage, t.longestVolley, t.longestVolleySeed,
        t.longestVolleyIndex, t.slowestFrameMs, t.slowestFrameMatch, t.slowestFirstFrameMs, early,
        residentKb(), t.percentile(0.99), t.percentile(0.999), t.overAFrame, seconds);
    return 0;
}
