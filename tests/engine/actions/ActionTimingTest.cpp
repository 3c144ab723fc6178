#include <cmath>
#include <vector>

#include "tests/engine/actions/ActionTestFixture.h"

using namespace engine;
using actions_test::ActionTest;

namespace {

struct WaitCase {
    double seconds;
    int endFrame;
};

}  // namespace

// Frames are 1/60 s; a wait ends in the first frame at which its time has fully passed,
// counting from the frame after it was started.
TEST_F(ActionTest, AWaitEndsInTheFrameItsTimeHasPassed) {
    const WaitCase cases[] = {
        {0, 1},    {1.0 / 60, 1}, {0.05, 3}, {0.08, 5}, {0.09, 6},        {0.1, 6},
        {0.5, 30}, {1.0, 60},     {1.5, 90}, {0.3, 18}, {2000.0, 120000},  // a plain running sum
                                                                           // would have slipped a
                                                                           // frame by now
    };
    for (const WaitCase& c : cases) {
        Node* n = layer_->addChild(Node::create());
        n->runAction(DelayTime::create(c.seconds));
        const int start = frame();
        const int ended = stepUntil([n] { return n->numberOfRunningActions() == 0; }, 200000);
        EXPECT_EQ(ended - start, c.endFrame) << c.seconds << " s";
    }
}

TEST_F(ActionTest, AnActionStartedDuringTheActionPassFirstAdvancesInTheNextFrame) {
    Node* other = layer_->addChild(Node::create());
    node_->runAction(Sequence::create(DelayTime::create(0.05), CallFunc::create([other] {
                                          other->runAction(MoveBy::create(0.1, {60, 0}));
                                      })));
    step(3);
    EXPECT_EQ(other->position().x, 0) << "moved in the frame it was started";
    step(1);
    EXPECT_NEAR(other->position().x, 10, 1e-4);
    step(5);
    EXPECT_EQ(other->position().x, 60);
}

struct ChainCase {
    std::vector<double> waits;
    std::vector<int> frames;  // the frame each wait of the chain ends in
};

// Each wait hands the time it did not need to the next, so a chain ends where one wait of
// the running total would, and never drifts.
TEST_F(ActionTest, SequencedWaitsEndWhereTheirRunningTotalDoes) {
    std::vector<ChainCase> cases = {
        {{0.08, 0.08, 0.08, 0.08, 0.08}, {5, 10, 15, 20, 24}},
        {{0.1, 0.05, 0.05}, {6, 9, 12}},
        {{0.03, 0.03, 0.04}, {2, 4, 6}},
        {{0.001, 0.001, 0.001}, {1, 1, 1}},
        {{0, 0.1, 0, 0}, {1, 6, 6, 6}},
    };
    ChainCase sixty;
    for (int i = 1; i <= 60; ++i) {
        sixty.waits.push_back(1.0 / 60);
        sixty.frames.push_back(i);
    }
    cases.push_back(sixty);
    ChainCase tenths;  // 100 waits of 0.1 s: 6 frames each, none lost or gained
    for (int i = 1; i <= 100; ++i) {
        tenths.waits.push_back(0.1);
        tenths.frames.push_back(6 * i);
    }
    cases.push_back(tenths);

    for (const ChainCase& c : cases) {
        std::vector<int> ended;
        const int start = frame();
        std::vector<std::unique_ptr<FiniteTimeAction>> chain;
        for (double w : c.waits) {
            chain.push_back(DelayTime::create(w));
            chain.push_back(noteFrame(&ended));
        }
        Node* n = layer_->addChild(Node::create());
        n->runAction(Sequence::create(std::move(chain)));
        stepUntil([n] { return n->numberOfRunningActions() == 0; });
        for (int& f : ended) f -= start;
        EXPECT_EQ(ended, c.frames)
            << "chain of " << c.waits.size() << " waits from " << c.waits.front() << " s";
    }
}

TEST_F(ActionTest, InstantActionsInASequenceRunInTheFrameTheirTurnComes) {
    std::vector<int> frames;
    node_->setVisible(false);
    node_->runAction(Sequence::create(noteFrame(&frames), Show::create(), noteFrame(&frames),
                                      DelayTime::create(0.05), Hide::create(), noteFrame(&frames)));
    step(1);
    EXPECT_TRUE(node_->isVisible());
    step(1);
    EXPECT_TRUE(node_->isVisible()) << "hidden before the wait was over";
    step(1);
    EXPECT_FALSE(node_->isVisible());
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TheNextActionOfASequenceGetsTheLeftOverTimeAndStartsAtItsTurn) {
    // 0.08 s ends 1/300 s into frame 5; the move gets that much of its 0.1 s in frame 5.
    node_->runAction(Sequence::create(DelayTime::create(0.08), MoveBy::create(0.1, {60, 0})));
    step(5);
    EXPECT_NEAR(node_->position().x, 2.0f, 1e-3);
    step(5);
    EXPECT_NEAR(node_->position().x, 52.0f, 1e-3);
    step(1);
    EXPECT_EQ(node_->position().x, 60);

    // An absolute move takes its starting point when its turn comes, not when the
    // sequence was started.
    Node* n = layer_->addChild(Node::create());
    n->runAction(Sequence::create(DelayTime::create(0.05), MoveTo::create(0.05, {100, 0})));
    step(2);
    n->setPosition(40, 0);
    step(1);
    EXPECT_EQ(n->position().x, 40) << "a 0 s slice of the move, from where the node is";
    step(1);
    EXPECT_NEAR(n->position().x, 60, 1e-3);
    step(2);
    EXPECT_EQ(n->position(), Vec2(100, 0));
}

TEST_F(ActionTest, NestedSequencesPassTimeOnAcrossTheirEdges) {
    std::vector<int> frames;
    node_->runAction(Sequence::create(Sequence::create(DelayTime::create(0.08), noteFrame(&frames)),
                                      Sequence::create(DelayTime::create(0.08), noteFrame(&frames)),
                                      Sequence::create(noteFrame(&frames)), DelayTime::create(0.24),
                                      noteFrame(&frames)));
    step(40);
    EXPECT_EQ(frames, (std::vector<int>{5, 10, 10, 24}));
}

TEST_F(ActionTest, RepeatForeverKeepsItsPeriodWithoutDrift) {
    // The three-tint cycle: 18 frames, each tint landing exactly on its colour.
    const Color3B red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    node_->runAction(RepeatForever::create(Sequence::create(
        TintTo::create(0.1, red), TintTo::create(0.1, green), TintTo::create(0.1, blue))));
    for (int cycle = 0; cycle < 3; ++cycle) {
        step(6);
        EXPECT_EQ(node_->color(), red) << "cycle " << cycle;
        step(6);
        EXPECT_EQ(node_->color(), green) << "cycle " << cycle;
        step(6);
        EXPECT_EQ(node_->color(), blue) << "cycle " << cycle;
    }
    step(18 * 2000 + 6);
    EXPECT_EQ(node_->color(), red) << "after 2000 more cycles";
    step(3);
    EXPECT_EQ(node_->color(), (Color3B{128, 128, 0})) << "half way from red to green";

    // A cycle that is not a whole number of frames: 0.08 s fires at 4.8-frame steps, so
    // exactly 125 times in 600 frames and the 125th in frame 600 itself.
    int count = 0;
    Node* n = layer_->addChild(Node::create());
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.08), CallFunc::create([&count] { ++count; }))));
    step(599);
    EXPECT_EQ(count, 124);
    step(1);
    EXPECT_EQ(count, 125);
    step(6000);
    EXPECT_EQ(count, 1375);
}

TEST_F(ActionTest, RepeatForeverRunsACycleThatTakesNoTimeOnceAFrame) {
    int calls = 0;
    node_->runAction(RepeatForever::create(CallFunc::create([&calls] { ++calls; })));
    step(10);
    EXPECT_EQ(calls, 10);

    // Relative actions carry on from where each cycle ended.
    Node* n = layer_->addChild(Node::create());
    n->runAction(RepeatForever::create(RotateBy::create(0.5, 90)));
    step(60);
    EXPECT_NEAR(n->rotation(), 180, 1e-3);
    step(15);
    EXPECT_NEAR(n->rotation(), 225, 1e-3);
}

TEST_F(ActionTest, AnEasedSequenceMovesForwardToTheEasedTime) {
    node_->runAction(EaseIn::create(
        Sequence::create(MoveBy::create(0.5, {100, 0}), MoveBy::create(0.5, {0, 100})), 2));
    step(30);  // t 0.5 eases to 0.25: half of the first move
    EXPECT_NEAR(node_->position().x, 50, 1e-3);
    EXPECT_EQ(node_->position().y, 0);
    step(30);
    EXPECT_EQ(node_->position(), Vec2(100, 100));
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}
