// Real volleys: a stage-30 board, the player's finger lifted, and the game launching its 50
// to 5000 balls as it does in play, one every 0.08 s from the kick-off spot, each following
// the one before; every frame from the lift until the last ball is back, headless. Beside it
// raw Box2D in one world with the same bodies, launching on the same schedule with the same
// per-ball rule; the waiting balls rest out of its broad phase (disabled) as the engine
// parks them.
//
// Few balls fly at once whatever the volley's size (they come back within a second or two),
// so what grows with the volley is what every ball costs while it waits: the game's walk over
// the layer (the ghosts of returned balls are in it too); the waiting balls' spins are one
// shared running sum (SharedSpin), not a step each. The counters say
// how many were in flight and how many candidate pairs Box2D's broad phase handed over, and
// how many of those were two balls (which never meet).
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <vector>

#include "bench/match/MatchVolley.h"
#include "bench/match/RawVolley.h"
#include "engine/platform/headless/HeadlessServices.h"

namespace {

using engine::Vec2;

// Volleys laid out in turn, the same boards and shots for the engine and the raw twin.
constexpr std::array<Vec2, 4> kAims = {Vec2{150, 700}, {330, 650}, {60, 400}, {420, 500}};
// The in-flight census is taken every so many frames, out of the timing.
constexpr int kCensusEvery = 32;

engine::EngineServices headless() {
    return engine::makeHeadlessServices(QZ_ASSET_DIR, "", 1, 480, 800);
}

[[gnu::noinline]] void measuredFrame(engine::Engine& e) {
    e.stepFrame(false);
}

void BM_RealVolley(benchmark::State& state) {
    MatchVolley m(headless());
    const int balls = static_cast<int>(state.range(0));
    unsigned volley = 0;
    long frames = 0, volleys = 0, censuses = 0, flying = 0, mostFlying = 0;
    bool started = false;
    for (auto _ : state) {
        if (!started || !m.game->ballsInPlay()) {
            state.PauseTiming();
            volleys += started;
            m.prepare(balls, 1 + volley);
            m.fire(kAims[volley++ % kAims.size()]);
            started = true;
            state.ResumeTiming();
        }
        measuredFrame(*m.engine);
        if (++frames % kCensusEvery == 0) {
            state.PauseTiming();
            const long n = m.ballsMoving();
            flying += n;
            mostFlying = std::max(mostFlying, n);
            ++censuses;
            state.ResumeTiming();
        }
    }
    state.counters["inFlight"] = censuses ? static_cast<double>(flying) / censuses : 0;
    state.counters["inFlightMost"] = static_cast<double>(mostFlying);
    state.counters["volleysDone"] = static_cast<double>(volleys);
}

// One volley for the raw twin: the bodies as the engine made them before the lift, and the
// shot's velocity as the game works it out.
struct RawShot {
    std::vector<BodyCopy> bodies;
    Vec2 velocity;
};

std::vector<RawShot> rawShots(int balls) {
    std::vector<RawShot> shots;
    MatchVolley m(headless());
    for (unsigned v = 0; v < kAims.size(); ++v) {
        m.prepare(balls, 1 + v);
        RawShot s{bodiesOf(m), {}};
        float kickOffX = 240;
        for (const BodyCopy& c : s.bodies)
            if (c.tag == match::kTagBall) kickOffX = engine::toPoints(c.def.position).x;
        s.velocity =
            (kAims[v] - Vec2{kickOffX, match::kAimOriginY}).normalized() * match::kShotSpeed;
        shots.push_back(std::move(s));
    }
    return shots;
}

// A raw volley on the game's schedule: ball k leaves in the first frame whose time since the
// lift reaches k x 0.08 s, the first at once.
struct RawSchedule {
    RawVolley raw;
    int frame = 0;
    Vec2 velocity;

    void start(const RawShot& shot, bool count) {
        raw.build(shot.bodies, true, count);
        velocity = shot.velocity;
        frame = 0;
    }
    bool over() const { return raw.launched == raw.waiting.size() && raw.balls.empty(); }
    void step() {
        ++frame;
        while (raw.launched < raw.waiting.size() &&
               static_cast<float>(raw.launched * match::kShotInterval) <= frame / 60.0f + 1e-6f)
            raw.launch(velocity);
        raw.frame();
    }
};

[[gnu::noinline]] void measuredRawFrame(RawSchedule& s) {
    s.step();
}

void BM_RealVolleyRaw(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    const std::vector<RawShot> shots = rawShots(balls);

    // The census: one whole volley of each, counted, out of the timing.
    long frames = 0, candidates = 0, ballPairs = 0, flying = 0, mostFlying = 0;
    RawSchedule census;
    for (const RawShot& shot : shots) {
        census.start(shot, true);
        while (!census.over()) {
            census.step();
            flying += static_cast<long>(census.raw.balls.size());
            mostFlying = std::max(mostFlying, static_cast<long>(census.raw.balls.size()));
            ++frames;
        }
        candidates += census.raw.counter.candidates;
        ballPairs += census.raw.counter.ballPairs;
    }

    RawSchedule s;
    unsigned volley = 0;
    bool started = false;
    double broadphaseMs = 0;
    for (auto _ : state) {
        if (!started || s.over()) {
            state.PauseTiming();
            s.start(shots[volley++ % shots.size()], false);
            started = true;
            state.ResumeTiming();
        }
        measuredRawFrame(s);
        broadphaseMs += s.raw.world->GetProfile().broadphase;
    }
    const double f = static_cast<double>(frames);
    state.counters["inFlight"] = flying / f;
    state.counters["inFlightMost"] = static_cast<double>(mostFlying);
    state.counters["framesPerVolley"] = f / static_cast<double>(shots.size());
    state.counters["candidates"] = candidates / f;
    state.counters["ballPairs"] = ballPairs / f;
    state.counters["broadphaseUs"] = broadphaseMs * 1000 / static_cast<double>(state.iterations());
}

// Whole volleys, so that every part of one is in the mean: the start with every ball waiting,
// the end with the returned balls' ghosts lined up. About as many frames as a volley of each
// size lasts (284, 1007, 4847 and 24047 raw), and more of the short ones.
void volleySizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RealVolley)->Apply(volleySizes)->Arg(50)->Iterations(20000);
BENCHMARK(BM_RealVolley)->Apply(volleySizes)->Arg(200)->Iterations(20200);
BENCHMARK(BM_RealVolley)->Apply(volleySizes)->Arg(1000)->Iterations(9800);
BENCHMARK(BM_RealVolley)->Apply(volleySizes)->Arg(5000)->Iterations(24200);
BENCHMARK(BM_RealVolleyRaw)->Apply(volleySizes)->Arg(50)->Iterations(20000);
BENCHMARK(BM_RealVolleyRaw)->Apply(volleySizes)->Arg(200)->Iterations(20200);
BENCHMARK(BM_RealVolleyRaw)->Apply(volleySizes)->Arg(1000)->Iterations(9800);
BENCHMARK(BM_RealVolleyRaw)->Apply(volleySizes)->Arg(5000)->Iterations(24200);

}  // namespace
