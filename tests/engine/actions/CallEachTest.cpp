#include <string>
#include <utility>
#include <vector>

#include "tests/engine/actions/ActionTestFixture.h"

using namespace engine;
using actions_test::ActionTest;

namespace {

// k x 0.08 s worked out in double and taken as a float, as a volley's launch waits are.
std::vector<double> launchWaits(int count) {
    std::vector<double> times;
    for (int k = 0; k < count; ++k) times.push_back(static_cast<float>(k * 0.08));
    return times;
}

}  // namespace

// One CallEach calls each of its times in the frame a wait and a call of that time, started
// with it, call theirs, in the list's order within a frame; also across a pause of its scene.
TEST_F(ActionTest, CallEachCallsEachTimeInTheFrameAWaitOfItWouldEnd) {
    const std::pair<std::string, std::vector<double>> cases[] = {
        {"nothing", {}},
        {"at once", {0}},
        {"a volley's launches", launchWaits(700)},
        {"one frame's edge", {1.0 / 60, 2.0 / 60, 0.05, 0.1, 0.3, 0.5, 1.0, 1.5}},
        {"several in one frame", {0.08, 0.08, 0.081, 0.09, 0.09}},
        {"a long wait", {0.1, 1000.0}},
    };
    for (const auto& [name, times] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::pair<int, size_t>> together, apart;
        Node* one = layer_->addChild(Node::create());
        one->runAction(
            CallEach::create(times, [&](size_t k) { together.emplace_back(frame() + 1, k); }));
        for (size_t k = 0; k < times.size(); ++k)
            layer_->addChild(Node::create())
                ->runAction(Sequence::create(
                    DelayTime::create(times[k]), FadeIn::create(0),
                    CallFunc::create([&, k] { apart.emplace_back(frame() + 1, k); })));
        step(20);
        // A pause in the middle: the calls wait with the waits.
        engine_->director().pushScene(Scene::create());
        step(15);
        engine_->director().popScene();
        stepUntil([&] { return one->numberOfRunningActions() == 0; }, 70000);
        step(2);
        EXPECT_EQ(together.size(), times.size());
        EXPECT_EQ(together, apart);
    }
}

// Times are taken in the list's order: a shorter one after a longer one comes with it.
TEST_F(ActionTest, CallEachTakesItsTimesInOrder) {
    std::vector<std::pair<int, size_t>> calls;
    node_->runAction(
        CallEach::create({0.1, 0.05, 0.2}, [&](size_t k) { calls.emplace_back(frame() + 1, k); }));
    step(20);
    EXPECT_EQ(calls, (std::vector<std::pair<int, size_t>>{{6, 0}, {6, 1}, {12, 2}}));
}

// The function may remove the action's node: no later time is called, in that frame or after.
TEST_F(ActionTest, CallEachStopsWhenItsCallRemovesItsNode) {
    std::vector<size_t> calls;
    Node* n = layer_->addChild(Node::create());
    n->runAction(CallEach::create({0, 0.05, 0.05, 0.1}, [&](size_t k) {
        calls.push_back(k);
        if (k == 1) n->removeFromParent();
    }));
    step(10);
    EXPECT_EQ(calls, (std::vector<size_t>{0, 1}));
}
