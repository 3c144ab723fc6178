#include <memory>
#include <random>
#include <vector>

#include "tests/engine/actions/ActionTestFixture.h"

using namespace engine;
using actions_test::ActionTest;
using actions_test::TrackedNode;

namespace {
constexpr int kTag = 7;
}

TEST_F(ActionTest, RemoveSelfDetachesAtItsTurnAndNothingAfterItRuns) {
    bool freed = false, childFreed = false, ranAfter = false;
    auto* n = layer_->addChild(std::make_unique<TrackedNode>(&freed), 0, kTag);
    n->addChild(std::make_unique<TrackedNode>(&childFreed));
    n->runAction(Sequence::create(DelayTime::create(0.1), RemoveSelf::create(),
                                  CallFunc::create([&] { ranAfter = true; })));
    n->runAction(MoveBy::create(1, {60, 0}));
    step(5);
    ASSERT_EQ(layer_->getChildByTag(kTag), n);
    step(1);
    EXPECT_EQ(layer_->getChildByTag(kTag), nullptr);
    EXPECT_TRUE(freed) << "freed at the end of the frame it was removed in";
    EXPECT_TRUE(childFreed) << "its children go with it";
    EXPECT_FALSE(ranAfter);
    step(60);  // its other action must not touch it now
    EXPECT_FALSE(ranAfter);
}

TEST_F(ActionTest, ACallbackMayRemoveItsOwnNode) {
    bool freed = false, laterInSequence = false, otherActionRan = false;
    bool detachedAtOnce = false, stillAlive = false;
    auto* n = layer_->addChild(std::make_unique<TrackedNode>(&freed), 0, kTag);
    n->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&, n] {
                                      n->removeFromParent();
                                      detachedAtOnce = layer_->getChildByTag(kTag) == nullptr &&
                                                       n->parent() == nullptr;
                                      stillAlive = !freed;
                                      n->setPosition(5, 5);  // still safe to touch
                                  }),
                                  CallFunc::create([&] { laterInSequence = true; })));
    // Due in the same frame, after the callback in the node's order.
    n->runAction(
        Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { otherActionRan = true; })));
    step(6);
    EXPECT_TRUE(detachedAtOnce);
    EXPECT_TRUE(stillAlive) << "freed while its own action was running";
    EXPECT_TRUE(freed);
    EXPECT_FALSE(laterInSequence);
    EXPECT_FALSE(otherActionRan);
    step(10);
    EXPECT_FALSE(laterInSequence);
}

TEST_F(ActionTest, RemovingAnAncestorStopsTheActionsOfTheWholeSubtree) {
    bool parentFreed = false, childFreed = false;
    int childCalls = 0, parentCalls = 0;
    auto* parent = layer_->addChild(std::make_unique<TrackedNode>(&parentFreed));
    auto* child = parent->addChild(std::make_unique<TrackedNode>(&childFreed));
    // Nested: the stop must reach the inner sequence, not just the outer one.
    child->runAction(Sequence::create(
        Sequence::create(DelayTime::create(0.05),
                         CallFunc::create([parent] { parent->removeFromParent(); }),
                         CallFunc::create([&] { ++childCalls; })),
        CallFunc::create([&] { ++childCalls; })));
    parent->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.05), CallFunc::create([&] { ++parentCalls; }))));
    step(3);
    EXPECT_EQ(childCalls, 0);
    EXPECT_EQ(parentCalls, 0) << "the child comes first in order and removed it before its call";
    EXPECT_TRUE(parentFreed);
    EXPECT_TRUE(childFreed);
    step(10);
    EXPECT_EQ(childCalls, 0);
}

TEST_F(ActionTest, ACallbackMayRemoveAnotherNodeWhoseActionIsDueInTheSameFrame) {
    bool freed = false, otherRan = false;
    auto* other = layer_->addChild(std::make_unique<TrackedNode>(&freed));
    node_->runAction(Sequence::create(DelayTime::create(0.05),
                                      CallFunc::create([other] { other->removeFromParent(); })));
    other->runAction(
        Sequence::create(DelayTime::create(0.05), CallFunc::create([&] { otherRan = true; })));
    step(3);
    EXPECT_FALSE(otherRan);
    EXPECT_TRUE(freed);
}

TEST_F(ActionTest, ACallbackMayStopItsNodesActionsAndStartNewOnes) {
    bool ranAfter = false;
    node_->runAction(Sequence::create(DelayTime::create(0.05), CallFunc::create([this] {
                                          node_->stopAllActions();
                                          node_->runAction(MoveBy::create(0.05, {30, 0}));
                                      }),
                                      CallFunc::create([&] { ranAfter = true; })));
    step(3);
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(node_->position().x, 0) << "the new move starts in the next frame";
    step(3);
    EXPECT_EQ(node_->position().x, 30);
    EXPECT_FALSE(ranAfter);
}

TEST_F(ActionTest, ActionsOfACoveredSceneWaitAndResumeWhereTheyWere) {
    std::vector<int> frames;
    node_->runAction(MoveBy::create(1, {60, 0}));
    node_->runAction(Sequence::create(DelayTime::create(0.5), noteFrame(&frames)));
    step(20);
    ASSERT_NEAR(node_->position().x, 20, 1e-3);

    auto cover = Scene::create();
    Node* onCover = cover->addChild(Node::create());
    onCover->runAction(MoveBy::create(0.5, {0, 30}));
    engine_->director().pushScene(std::move(cover));
    // Started under the cover, as a fixed-priority touch handler would: it waits too.
    Node* late = layer_->addChild(Node::create());
    late->runAction(MoveBy::create(0.1, {10, 0}));
    step(100);
    EXPECT_NEAR(node_->position().x, 20, 1e-3);
    EXPECT_EQ(late->position().x, 0);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(onCover->position().y, 30) << "the cover's own actions run";

    engine_->director().popScene();
    step(1);  // the pop takes effect at the start of this frame
    EXPECT_NEAR(node_->position().x, 21, 1e-3);
    EXPECT_NEAR(late->position().x, 10.0f / 6, 1e-3);
    step(9);
    EXPECT_NEAR(node_->position().x, 30, 1e-3);
    EXPECT_EQ(frames, (std::vector<int>{130})) << "0.5 s of running frames: 20 before, 10 after";
    step(30);
    EXPECT_EQ(node_->position().x, 60);
    EXPECT_EQ(late->position().x, 10);
}

TEST_F(ActionTest, ANodeOutsideTheRunningSceneDoesNotStepUntilItJoinsIt) {
    auto loose = Node::create();
    loose->runAction(MoveBy::create(0.5, {30, 0}));
    step(10);
    EXPECT_EQ(loose->position().x, 0);
    Node* joined = layer_->addChild(std::move(loose));
    step(15);
    EXPECT_NEAR(joined->position().x, 15, 1e-3);

    // Dropped before it ever ran: its action goes with it.
    bool freed = false;
    {
        auto gone = std::make_unique<TrackedNode>(&freed);
        gone->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    }
    EXPECT_TRUE(freed);
    step(5);
    EXPECT_NEAR(joined->position().x, 20, 1e-3);
}

// Nodes step in the order they first ran an action, checked against that rule through many
// nodes joining, leaving, stopping and starting again between frames: a node keeps its place
// while it has actions, or when it starts new ones before the next frame; one whose actions
// all stopped goes to the back when it starts again later.
TEST_F(ActionTest, NodesStepInTheOrderTheyFirstRanAnActionThroughJoinsAndLeaves) {
    std::mt19937 random(5);
    auto pick = [&](size_t n) {
        return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(random));
    };
    std::vector<int> log;
    auto ticking = [&log](int id) {
        return RepeatForever::create(CallFunc::create([&log, id] { log.push_back(id); }));
    };
    struct Entry {
        int id;
        Node* node;
        bool running;
        bool stoppedNow;  // stopped since the last frame: the manager still holds its place
    };
    std::vector<Entry> order;  // the model: every node in the layer, in the order it steps
    node_->removeFromParent();
    int next = 0;
    for (int frame = 0; frame < 400; ++frame) {
        for (int op = 0; op < 4; ++op) {
            const size_t kind = order.empty() ? 0 : pick(5);
            if (kind < 2) {
                Node* n = layer_->addChild(Node::create());
                n->runAction(ticking(next));
                order.push_back({next++, n, true, false});
                continue;
            }
            const size_t i = pick(order.size());
            Entry e = order[i];
            if (kind == 2) {
                e.node->removeFromParent();
                order.erase(order.begin() + static_cast<long>(i));
            } else if (kind == 3) {
                e.node->stopAllActions();
                // Held until the next frame only if it had actions to stop.
                order[i].stoppedNow = e.stoppedNow || e.running;
                order[i].running = false;
            } else if (e.running || e.stoppedNow) {
                // Started again before the next frame: its place stays.
                e.node->stopAllActions();
                e.node->runAction(ticking(e.id));
                order[i].running = true;
            } else {
                e.node->runAction(ticking(e.id));
                order.erase(order.begin() + static_cast<long>(i));
                order.push_back({e.id, e.node, true, false});
            }
        }
        for (Entry& e : order) e.stoppedNow = false;
        log.clear();
        step();
        std::vector<int> expected;
        for (const Entry& e : order)
            if (e.running) expected.push_back(e.id);
        ASSERT_EQ(log, expected) << "in frame " << frame;
    }
}

// One node running anything from none to seven actions at once, of one to four frames each,
// started, finished and stopped at random: every frame steps the actions started before it
// that have not finished, in the order they were started, however many there are.
TEST_F(ActionTest, ANodesActionsStepInTheOrderTheyStartedAsTheyComeAndGo) {
    struct Counted : FiniteTimeAction {
        Counted(int frames, int id, std::vector<int>* log)
            : FiniteTimeAction(frames / 60.0), id_(id), log_(log) {}
        void update(float /*t*/) override { log_->push_back(id_); }
        int id_;
        std::vector<int>* log_;
    };
    struct Running {
        int id;
        int left;  // steps to come
    };
    std::mt19937 random(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<int> log;
    std::vector<Running> model;
    int next = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const int op = pick(0, 9);
        if (op == 0) {
            node_->stopAllActions();
            model.clear();
        }
        for (int started = pick(0, op < 6 ? 2 : 0); started > 0 && model.size() < 7; --started) {
            const int frames = pick(1, 4);
            node_->runAction(std::make_unique<Counted>(frames, next, &log));
            model.push_back({next++, frames});
        }
        ASSERT_EQ(node_->numberOfRunningActions(), model.size()) << "in frame " << frame;
        log.clear();
        step();
        std::vector<int> expected;
        for (Running& r : model) {
            expected.push_back(r.id);
            --r.left;
        }
        std::erase_if(model, [](const Running& r) { return r.left == 0; });
        ASSERT_EQ(log, expected) << "in frame " << frame;
    }
    EXPECT_GT(next, 300);
}
