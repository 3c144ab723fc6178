// A whole match frame without drawing (input, actions, the layer's step, the physics step
// with the contact handler, removals) on a stage-30 board with 1 to 1000 balls in flight,
// beside raw Box2D in one world doing the same physics work: the same bodies, masks and
// materials, the same per-ball speed rule and removals, the same hit points lowered and
// blocks broken, the same 1/60 s step.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/match/MatchVolley.h"
#include "bench/match/RawVolley.h"
#include "engine/platform/headless/HeadlessServices.h"

namespace {

using engine::Vec2;

// Frames measured on one volley before the next is laid out (balls leave and blocks break as
// it goes; the counter says how many balls were still flying at its end).
constexpr int kFramesPerVolley = 30;
// Volleys laid out in turn, the same ones for the engine and the raw twin.
constexpr unsigned kVolleys = 8;

engine::EngineServices headless() {
    return engine::makeHeadlessServices(QZ_ASSET_DIR, "", 1, 480, 800);
}

// The measured frame, apart so that a profiler can be pointed at it alone.
[[gnu::noinline]] void measuredFrame(engine::Engine& e) {
    e.stepFrame(false);
}

void BM_MatchFrame(benchmark::State& state) {
    engine::EngineServices services = headless();
    TimedText* text = timeText(services);
    MatchVolley m(std::move(services));
    const int balls = static_cast<int>(state.range(0));
    unsigned volley = 0;
    long flying = 0, volleys = 0;
    std::chrono::steady_clock::duration labels{};
    long measured = 0;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            m.setUp(balls, 1 + volley++ % kVolleys);
            // The first step finds every pair anew, for both ways alike: left out.
            m.engine->stepFrame(false);
            left = kFramesPerVolley;
            state.ResumeTiming();
        }
        const auto before = text->spent;
        const long count = text->measured;
        measuredFrame(*m.engine);
        labels += text->spent - before;
        measured += text->measured - count;
        if (--left == 0) {
            state.PauseTiming();
            flying += m.ballsInFlight();
            ++volleys;
            state.ResumeTiming();
        }
    }
    state.counters["ballsAtEnd"] = volleys ? static_cast<double>(flying) / volleys : 0;
    // Label work inside the frame (laying out changed texts), per frame.
    const double frames = static_cast<double>(state.iterations());
    state.counters["labelUs"] = std::chrono::duration<double, std::micro>(labels).count() / frames;
    state.counters["labelsMeasured"] = static_cast<double>(measured) / frames;
}

// The raw twin's measured frame, apart like the engine's.
[[gnu::noinline]] void measuredRawFrame(RawVolley& raw) {
    raw.frame();
}

void rawFrames(benchmark::State& state, bool turning) {
    const int balls = static_cast<int>(state.range(0));
    std::vector<std::vector<BodyCopy>> volleys;
    MatchVolley m(headless());
    for (unsigned v = 0; v < kVolleys; ++v) {
        m.setUp(balls, 1 + v);
        volleys.push_back(bodiesOf(m));
    }
    RawVolley raw;
    raw.turning = turning;
    // The census: each volley's measured frames once, counted, out of the timing.
    long candidates = 0, ballPairs = 0;
    for (const auto& copies : volleys) {
        raw.build(copies, false, true);
        raw.frame();
        raw.counter = {};
        for (int f = 0; f < kFramesPerVolley; ++f) raw.frame();
        candidates += raw.counter.candidates;
        ballPairs += raw.counter.ballPairs;
    }
    const double counted = static_cast<double>(kVolleys) * kFramesPerVolley;
    state.counters["candidates"] = static_cast<double>(candidates) / counted;
    state.counters["ballPairs"] = static_cast<double>(ballPairs) / counted;
    unsigned volley = 0;
    long flying = 0, ended = 0;
    double broadphaseMs = 0;  // Box2D's own clock: the pair search with the bodies' sweep
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            raw.build(volleys[volley++ % kVolleys]);
            raw.frame();
            left = kFramesPerVolley;
            state.ResumeTiming();
        }
        measuredRawFrame(raw);
        broadphaseMs += raw.world->GetProfile().broadphase;
        if (--left == 0) {
            flying += static_cast<long>(raw.balls.size());
            ++ended;
        }
    }
    state.counters["ballsAtEnd"] = ended ? static_cast<double>(flying) / ended : 0;
    state.counters["broadphaseUs"] = broadphaseMs * 1000 / static_cast<double>(state.iterations());
}

void BM_MatchFrameRaw(benchmark::State& state) {
    rawFrames(state, false);
}

// The same with every ball's body turned as its sprite spins: Box2D then fits each ball's
// proxy afresh every frame and pairs it again, which is why the engine leaves a turned
// circle's angle alone.
void BM_MatchFrameRawTurning(benchmark::State& state) {
    rawFrames(state, true);
}

// The ball counts measured. QZ_PROFILE_FRAMES=N measures exactly N frames of each, so that a
// profiler's counts for the engine and the raw twin cover the same frames of the same volleys.
void ballCounts(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("QZ_PROFILE_FRAMES")) b->Iterations(std::atoi(n));
    for (int balls : {1, 50, 200, 1000}) b->Arg(balls);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_MatchFrame)->Apply(ballCounts);
BENCHMARK(BM_MatchFrameRaw)->Apply(ballCounts);
BENCHMARK(BM_MatchFrameRawTurning)->Apply(ballCounts);

}  // namespace
