#include <benchmark/benchmark.h>

#include "bench/physics/BenchField.h"

// One frame with n balls flying among the blocks and walls: through the engine (the frame
// as the game runs it, contact handler included) and through bare Box2D in one world with
// the same bodies, masks and step. The ratio of the two, in one run, is the engine's cost.

namespace {

template <class Field>
void stepFlying(benchmark::State& state) {
    Field field;
    for (const bench_field::Launch& b : bench_field::flyingBalls(static_cast<int>(state.range(0))))
        field.addBall(b.position, b.velocity);
    for (int i = 0; i < 120; ++i) field.frame();  // spread out, past the first contacts
    for (auto _ : state) field.frame();
    state.counters["bodies"] = static_cast<double>(field.bodyCount());
}

void BM_PhysicsStep(benchmark::State& state) {
    stepFlying<bench_field::EngineField>(state);
}

void BM_PhysicsStepRaw(benchmark::State& state) {
    stepFlying<bench_field::RawField>(state);
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepRaw)->Arg(1)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
