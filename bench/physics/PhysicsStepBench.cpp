#include <benchmark/benchmark.h>

#include "bench/physics/BenchField.h"

// One frame with n balls flying among the blocks and walls: through the engine (the frame
// as the game runs it, contact handler included) and through bare Box2D in one world with
// the same bodies, masks and step. With the blocks apart both fly the same paths and the
// ratio of the two, in one run, is the engine's cost; with the blocks touching as in the
// match, the paths part at the first seam (see BenchField.h).

namespace {

template <class Field>
void stepFlying(benchmark::State& state, bench_field::Blocks blocks) {
    Field field(blocks);
    for (const bench_field::Launch& b : bench_field::flyingBalls(static_cast<int>(state.range(0))))
        field.addBall(b.position, b.velocity);
    for (int i = 0; i < 120; ++i) field.frame();  // spread out, past the first contacts
    const long before = field.contacts;
    for (auto _ : state) field.frame();
    state.counters["bodies"] = static_cast<double>(field.bodyCount());
    // The same in both when they fly the same paths.
    state.counters["contacts_per_frame"] =
        static_cast<double>(field.contacts - before) / static_cast<double>(state.iterations());
}

void BM_PhysicsStep(benchmark::State& state) {
    stepFlying<bench_field::EngineField>(state, bench_field::Blocks::Apart);
}
void BM_PhysicsStepRaw(benchmark::State& state) {
    stepFlying<bench_field::RawField>(state, bench_field::Blocks::Apart);
}
void BM_PhysicsStepSeams(benchmark::State& state) {
    stepFlying<bench_field::EngineField>(state, bench_field::Blocks::Touching);
}
void BM_PhysicsStepSeamsRaw(benchmark::State& state) {
    stepFlying<bench_field::RawField>(state, bench_field::Blocks::Touching);
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepRaw)->Arg(1)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepSeams)->Arg(1)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepSeamsRaw)
    ->Arg(1)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
