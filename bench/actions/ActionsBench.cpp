/*
 * Measures what actions cost by stepping whole frames of a test engine. One benchmark times single
 * frames over a fixed set of nodes that animate for good; the other times the whole life of nodes
 * that remove themselves. Each run starts from a fresh engine with one empty layer in its scene.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/actions/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

struct Stage {
    std::unique_ptr<Engine> engine = testing_support::makeTestEngine();
    Layer* layer = nullptr;

    Stage() {
        auto scene = Scene::create();
        layer = scene->addChild(Layer::create());
        engine->director().runWithScene(std::move(scene));
        // Runs the new scene's first frame here, before the timed loop.
        engine->stepFrame(false);
    }
};

// A frame of many long-running animations: the cost of the action pass per node.
void BM_FrameOfRepeatingAnimations(benchmark::State& state) {
    Stage stage;
    for (int i = 0; i < state.range(0); ++i) {
        Node* n = stage.layer->addChild(Node::create());
        // One round lasts 0.5 + 0.25 + 0.1 + 0.5 + 0.25 = 1.6 s, and the moves of +20 and -20
        // cancel out, so the nodes do not drift however long the run.
        n->runAction(RepeatForever::create(
            Sequence::create(EaseOut::create(MoveBy::create(0.5, {20, 0}), 2),
                             FadeTo::create(0.25, 64), TintTo::create(0.1, {255, 0, 0}),
                             MoveBy::create(0.5, {-20, 0}), FadeIn::create(0.25))));
        n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    }
    for (auto _ : state) stage.engine->stepFrame(false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfRepeatingAnimations)->Arg(100)->Arg(1000)->Arg(10000);

// A burst of short-lived particles, made, animated and removed by their own actions.
void BM_ParticleBurstLifetime(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            Node* p = stage.layer->addChild(Node::create());
            p->runAction(EaseOut::create(MoveTo::create(0.5, {float(i), 100}), 2));
            // The removal must come last: the fade takes the same 0.5 s as the move, about 30
            // frames at 1/60 s. Without it the layer would never empty and the loop below would
            // not end.
            p->runAction(Sequence::create(FadeOut::create(0.5), RemoveSelf::create()));
        }
        while (stage.layer->childCount() > 0) stage.engine->stepFrame(false);
    }
    // Items are particles here, not frames: 15 or 500 for each iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleBurstLifetime)->Arg(15)->Arg(500);

}  // namespace
