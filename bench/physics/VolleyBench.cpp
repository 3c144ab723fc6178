#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/physics/BenchField.h"

// A volley starts with all its balls on the kick-off spot and shoots them one every five
// frames. BM_VolleyStart times the frame in which the n balls are made and first stepped
// (the counters split it: making the balls, then the frame);
// BM_VolleyLeave times the 5 n frames while they leave, one iteration being a whole volley
// (the mean and the slowest frame are reported as counters); BM_VolleyEnd times the removal
// of the n balls with the frame after it.

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

template <class Field>
void volleyStart(benchmark::State& state) {
    Field field;
    const int n = static_cast<int>(state.range(0));
    double making = 0, framing = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i) field.addBall(bench_field::kKickOff, {0, 0});
        const auto made = Clock::now();
        field.frame();
        state.SetIterationTime(seconds(start));
        making += std::chrono::duration<double>(made - start).count();
        framing += seconds(made);
        field.removeBalls();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["make_us"] = making / iterations * 1e6;
    state.counters["frame_us"] = framing / iterations * 1e6;
}

template <class Field>
void volleyLeave(benchmark::State& state) {
    Field field;
    const int n = static_cast<int>(state.range(0));
    const auto directions = bench_field::volleyDirections(n);
    double slowest = 0, total = 0;
    long frames = 0;
    for (auto _ : state) {
        std::vector<decltype(field.addBall({}, {}))> balls;
        for (int i = 0; i < n; ++i) balls.push_back(field.addBall(bench_field::kKickOff, {0, 0}));
        field.frame();  // the volley's first frame, timed by BM_VolleyStart
        double volley = 0;
        for (int f = 0; f < 5 * n; ++f) {
            const auto start = Clock::now();
            if (f % 5 == 0) {
                if constexpr (std::is_same_v<Field, bench_field::EngineField>)
                    balls[f / 5]->setVelocity(directions[f / 5]);
                else
                    Field::launch(balls[f / 5], directions[f / 5]);
            }
            field.frame();
            const double t = seconds(start);
            slowest = std::max(slowest, t);
            volley += t;
        }
        total += volley;
        frames += 5 * n;
        state.SetIterationTime(volley);
        field.removeBalls();
    }
    state.counters["frame_us_mean"] = total / static_cast<double>(frames) * 1e6;
    state.counters["frame_us_max"] = slowest * 1e6;
}

template <class Field>
void volleyEnd(benchmark::State& state) {
    Field field;
    const auto balls = bench_field::flyingBalls(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const bench_field::Launch& b : balls) field.addBall(b.position, b.velocity);
        for (int f = 0; f < 30; ++f) field.frame();  // spread over the field
        const auto start = Clock::now();
        field.removeBalls();
        state.SetIterationTime(seconds(start));
    }
}

void BM_VolleyStart(benchmark::State& state) {
    volleyStart<bench_field::EngineField>(state);
}
void BM_VolleyStartRaw(benchmark::State& state) {
    volleyStart<bench_field::RawField>(state);
}
void BM_VolleyLeave(benchmark::State& state) {
    volleyLeave<bench_field::EngineField>(state);
}
void BM_VolleyLeaveRaw(benchmark::State& state) {
    volleyLeave<bench_field::RawField>(state);
}
void BM_VolleyEnd(benchmark::State& state) {
    volleyEnd<bench_field::EngineField>(state);
}
void BM_VolleyEndRaw(benchmark::State& state) {
    volleyEnd<bench_field::RawField>(state);
}

// Each volley is measured at 50, 200 and 1000 balls, in the time the bench itself takes.
void volleySizes(benchmark::internal::Benchmark* b) {
    for (int balls : {50, 200, 1000}) b->Arg(balls);
    b->UseManualTime();
}

}  // namespace

BENCHMARK(BM_VolleyStart)->Apply(volleySizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VolleyStartRaw)->Apply(volleySizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VolleyLeave)->Apply(volleySizes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VolleyLeaveRaw)->Apply(volleySizes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VolleyEnd)->Apply(volleySizes)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VolleyEndRaw)->Apply(volleySizes)->Iterations(200)->Unit(benchmark::kMicrosecond);
