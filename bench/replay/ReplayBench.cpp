#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/JsonWriter.h"
#include "engine/platform/ReplayScript.h"
#include "engine/platform/SceneDumper.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// A dump of a full match board: 8 columns of 10 rows of blocks, each an invisible parent
// with a face and a hit-point label, as the match builds them, plus a volley of balls.
void BM_DumpMatchSizedTree(benchmark::State& state) {
    auto e = testing_support::makeTestEngine();
    auto scene = Scene::create();
    Layer* layer = scene->addChild(Layer::create());
    for (int i = 0; i < 80; ++i) {
        Node* block = layer->addChild(Node::create(), 0, 101);
        block->setPosition(40.0f + 80 * (i % 8), 250.0f + 50 * (i / 8));
        auto face = Sprite::create();
        face->setTextureRect({0, 0, 80, 50});
        block->addChild(std::move(face), 0, 11);
        block->addChild(Label::createWithSystemFont(std::to_string(i + 1), "", 20), 1, 12);
    }
    for (int i = 0; i < 40; ++i) {
        auto ball = Sprite::create();
        ball->setTextureRect({0, 0, 20, 20});
        ball->setPosition(240.0f + i, 150.0f + i * 3.3f);
        layer->addChild(std::move(ball), 2, 102);
    }
    e->director().runWithScene(std::move(scene));
    testing_support::stepFrames(*e, 1);

    AppRegistration app;
    SceneDumper dumper(app);
    size_t bytes = 0;
    for (auto _ : state) {
        JsonWriter json;
        json.beginObject();
        dumper.writeFields(json, e->director());
        json.endObject();
        bytes = json.str().size();
        benchmark::DoNotOptimize(json.str().data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DumpMatchSizedTree);

// Parsing a long recording: an hour of play with a touch move every frame.
void BM_ParseRecording(benchmark::State& state) {
    std::string text = "seed 12345\n";
    const int frames = static_cast<int>(state.range(0));
    for (int f = 0; f < frames; ++f) {
        ScriptCommand c;
        c.frame = static_cast<uint64_t>(f);
        c.kind = ScriptCommand::Kind::TouchMove;
        c.location = {240.123f + static_cast<float>(f % 100), 399.87f - static_cast<float>(f % 50)};
        text += ReplayScript::format(c) + "\n";
    }
    for (auto _ : state) {
        std::string error;
        auto script = ReplayScript::parse(text, "bench.qzs", error);
        benchmark::DoNotOptimize(script);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * frames);
}
BENCHMARK(BM_ParseRecording)->Arg(60 * 60 * 60);

}  // namespace
