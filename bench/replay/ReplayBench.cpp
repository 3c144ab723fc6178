#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/JsonWriter.h"
#include "engine/platform/ReplayScript.h"
#include "engine/platform/SceneDumper.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// A full match board: 8 columns of 10 rows of blocks, each an invisible parent with a face
// and a hit-point label, as the match builds them, plus a volley of balls.
std::unique_ptr<Engine> matchSizedBoard() {
    auto e = testing_support::makeTestEngine();
    auto scene = Scene::create();
    Layer* layer = scene->addChild(Layer::create());
    for (int i = 0; i < 80; ++i) {
        Node* block = layer->addChild(Node::create(), 0, 101);
        block->setPosition(40.0f + 80 * (i % 8), 250.0f + 50 * (i / 8));
        auto face = Sprite::create();
        face->setTextureRect({0, 0, 80, 50});
        block->addChild(std::move(face), 0, 11);
        block->addChild(Label::createWithSystemFont(e->text(), std::to_string(i + 1), "", 20), 1,
                        12);
    }
    for (int i = 0; i < 40; ++i) {
        auto ball = Sprite::create();
        ball->setTextureRect({0, 0, 20, 20});
        ball->setPosition(240.0f + i, 150.0f + i * 3.3f);
        layer->addChild(std::move(ball), 2, 102);
    }
    e->director().runWithScene(std::move(scene));
    testing_support::stepFrames(*e, 1);
    return e;
}

std::string dumpWithJsonWriter(const SceneDumper& dumper, const Director& director) {
    JsonWriter json;
    json.beginObject();
    dumper.writeFields(json, director);
    json.endObject();
    return json.str();
}

// The dump of that board as the trace writes it.
void BM_DumpMatchSizedTree(benchmark::State& state) {
    auto e = matchSizedBoard();
    AppRegistration app;
    SceneDumper dumper(app);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = dumpWithJsonWriter(dumper, e->director());
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DumpMatchSizedTree);

// --- the same dump through nlohmann-json, to decide whether the trace writer may be its ---

// A real as the trace writes it: rounded to thousandths (to_chars decides the halfway cases,
// as the trace's writer does), a whole number without a point, so that the bytes match.
nlohmann::ordered_json traceReal(double v) {
    if (!std::isfinite(v)) return nullptr;
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    if (ec != std::errc()) return nullptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') {
        long long whole = 0;
        std::from_chars(buf, end - 1, whole);
        return whole;
    }
    double rounded = 0;
    std::from_chars(buf, end, rounded);
    return rounded;
}

// The node tree built straight into an ordered_json (the trace keeps its fields in order), as
// a user of the library would write the dump, with the same fields as SceneDumper.
nlohmann::ordered_json nodeJson(const Node& node) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["kind"] = node.kindName();
    j["tag"] = node.tag();
    j["z"] = node.localZOrder();
    j["x"] = traceReal(node.position().x);
    j["y"] = traceReal(node.position().y);
    j["rotation"] = traceReal(node.rotation());
    j["scaleX"] = traceReal(node.scaleX());
    j["scaleY"] = traceReal(node.scaleY());
    j["opacity"] = static_cast<int>(node.opacity());
    j["visible"] = node.isVisible();
    if (auto* label = dynamic_cast<const Label*>(&node)) j["text"] = label->getString();
    if (auto* sprite = dynamic_cast<const Sprite*>(&node); sprite && !sprite->frameName().empty())
        j["frame"] = sprite->frameName();
    if (auto* body = dynamic_cast<const PhysicsBody*>(node.physicsBody())) {
        j["vx"] = traceReal(body->velocity().x);
        j["vy"] = traceReal(body->velocity().y);
    }
    nlohmann::ordered_json& children = j["children"] = nlohmann::ordered_json::array();
    for (Node* child : node.children()) children.push_back(nodeJson(*child));
    return j;
}

std::string dumpWithNlohmann(const Director& director) {
    Scene* running = director.runningScene();
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["scene"] = running ? nlohmann::ordered_json(SceneDumper::sceneName(*running)) : nullptr;
    j["stack"] = director.stackDepth();
    j["data"] = nlohmann::ordered_json::object();
    nlohmann::ordered_json& nodes = j["nodes"] = nlohmann::ordered_json::array();
    if (running)
        for (Node* child : running->children()) nodes.push_back(nodeJson(*child));
    // Invalid UTF-8 becomes U+FFFD, as in the trace, instead of throwing.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void BM_DumpMatchSizedTreeNlohmann(benchmark::State& state) {
    auto e = matchSizedBoard();
    AppRegistration app;
    SceneDumper dumper(app);
    if (dumpWithNlohmann(e->director()) != dumpWithJsonWriter(dumper, e->director())) {
        state.SkipWithError("the two writers disagree: the comparison would not be fair");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = dumpWithNlohmann(e->director());
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DumpMatchSizedTreeNlohmann);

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
