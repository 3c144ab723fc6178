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
#include "engine/platform/headless/HeadlessServices.h"

namespace {

using engine::Vec2;

// Frames measured on one volley before the next is laid out (balls leave and blocks break as
// it goes; the counter says how many balls were still flying at its end).
constexpr int kFramesPerVolley = 30;
// Volleys laid out in turn, the same ones for the engine and the raw twin.
constexpr unsigned kVolleys = 8;

engine::EngineServices headless() {
    return engine::makeHeadlessServices(QZ_ASSET_DIR, "", 1);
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

// The raw way: the match's bodies in one Box2D world as a competent hand would build them
// (what only reports is a sensor, the category and mask bits are Box2D's own filter, a
// pair's restitution is the product of the two), stepped with the match's rule every frame:
// a slow ball back to speed, flat and straight-down flight turned about the ball's position,
// a ball below the line or off the field removed; a block hit loses a point and breaks at
// none, a glue block swallows the ball.
struct RawVolley {
    struct Tag {
        int kind;  // the match's tag
        int hitPoints;
    };
    std::unique_ptr<b2World> world;
    std::vector<Tag> tags;
    std::vector<b2Body*> balls;
    std::vector<b2Body*> gone;
    struct Listener : b2ContactListener {
        RawVolley* v = nullptr;
        void BeginContact(b2Contact* c) override {
            b2Body* ball = c->GetFixtureA()->GetBody();
            b2Body* other = c->GetFixtureB()->GetBody();
            if (tagOf(other)->kind == match::kTagBall) std::swap(ball, other);
            Tag* t = tagOf(other);
            if (tagOf(ball)->kind != match::kTagBall || t->kind != match::kTagBlock) return;
            if (t->hitPoints > 0 && --t->hitPoints == 0) v->gone.push_back(other);
            if (t->hitPoints == match::kHitPointsGlue) v->gone.push_back(ball);
        }
        void PreSolve(b2Contact* c, const b2Manifold*) override {
            c->SetRestitution(c->GetFixtureA()->GetRestitution() *
                              c->GetFixtureB()->GetRestitution());
        }
        static Tag* tagOf(b2Body* b) { return reinterpret_cast<Tag*>(b->GetUserData().pointer); }
    } listener;

    void build(const std::vector<BodyCopy>& copies) {
        world = std::make_unique<b2World>(b2Vec2(0, -9.8f));
        listener.v = this;
        world->SetContactListener(&listener);
        tags.clear();
        tags.reserve(copies.size());
        balls.clear();
        for (const BodyCopy& c : copies) {
            tags.push_back({c.tag, c.hitPoints});
            b2BodyDef def = c.def;
            def.userData.pointer = reinterpret_cast<uintptr_t>(&tags.back());
            b2Body* b = world->CreateBody(&def);
            b2FixtureDef f = c.fixture;
            f.shape = c.circle ? static_cast<const b2Shape*>(&c.round) : &c.box;
            b->CreateFixture(&f);
            if (c.tag == match::kTagBall) balls.push_back(b);
        }
    }

    static Vec2 rotateAbout(Vec2 v, Vec2 p, float theta) {
        const Vec2 d = v - p;
        const float c = std::cos(theta), s = std::sin(theta);
        return Vec2{d.x * c - d.y * s, d.y * c + d.x * s} + p;
    }

    // Whether each ball's body is turned with its sprite's spin every frame.
    bool turning = false;

    [[gnu::noinline]] void frame() {
        for (size_t i = 0; i < balls.size();) {
            b2Body* b = balls[i];
            const Vec2 p = engine::toPoints(b->GetPosition());
            if (p.y < match::kCrossLineY || p.x < match::kOutLeft || p.x > match::kOutRight ||
                p.y > match::kOutTop) {
                world->DestroyBody(b);
                balls[i] = balls.back();
                balls.pop_back();
                continue;
            }
            Vec2 v = engine::toPoints(b->GetLinearVelocity());
            if (v.length() < match::kSlowSpeed) v = v.normalized() * match::kShotSpeed;
            const double deg = std::atan2(v.y, v.x) * match::kRadToDeg;
            if (deg > -match::kFlatLimit && deg < match::kFlatLimit)
                v = rotateAbout(v, p, match::kFlatTurn);
            if (deg > match::kStraightDown - match::kDownLimit &&
                deg < match::kStraightDown + match::kDownLimit)
                v = rotateAbout(v, p, match::kDownTurn);
            b->SetLinearVelocity(engine::toMetres(v));
            if (turning) {
                const float spin = static_cast<float>(-match::kBallSpin / match::kBallSpinTime /
                                                      60 / engine::kDegreesPerRadian);
                b->SetTransform(b->GetPosition(), b->GetAngle() + spin);
            }
            ++i;
        }
        world->Step(1.0f / 60, 8, 3);
        for (b2Body* b : gone) {
            if (listener.tagOf(b)->kind == match::kTagBall) std::erase(balls, b);
            world->DestroyBody(b);
        }
        gone.clear();
    }
};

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
    unsigned volley = 0;
    long flying = 0, ended = 0;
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
        if (--left == 0) {
            flying += static_cast<long>(raw.balls.size());
            ++ended;
        }
    }
    state.counters["ballsAtEnd"] = ended ? static_cast<double>(flying) / ended : 0;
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
