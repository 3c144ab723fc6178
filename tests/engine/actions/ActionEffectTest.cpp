/*
 * Steps actions at 60 frames a second and compares a node's position, scale, rotation, colour or
 * opacity with fixed expected numbers. Each test starts actions on the fixture's node_ or on nodes
 * added to layer_, advances with step(), then reads the node back. Values on the way are checked
 * within a tolerance or after rounding; actions with an absolute target are compared exactly at
 * their end, since they have to land on it and not just near it.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/actions/ActionTestFixture.h"

using namespace engine;
using actions_test::ActionTest;
using actions_test::ProgressProbe;

namespace {

using EaseFactory =
    std::function<std::unique_ptr<FiniteTimeAction>(std::unique_ptr<FiniteTimeAction>)>;

struct CurveCase {
    std::string name;
    EaseFactory wrap;
    // Eased progress at t = 0.1, 0.25, 0.5, 0.75 and 1 of a 1 s action.
    float expected[5];
};

}  // namespace

// The curves are t^rate for ease-in, t^(1/rate) for ease-out, and 1 + 2^(-10t) * sin((t - p/4) * 2
// pi / p) for elastic with period p. At t = 0.1 and p = 0.3 the last gives 1 + 0.5 * sin(30
// degrees) = 1.25.
TEST_F(ActionTest, EasingCurvesBendTheProgressTheInnerActionSees) {
    const CurveCase cases[] = {
        {"ease-in 2",
         [](auto a) { return EaseIn::create(std::move(a), 2); },
         {0.01f, 0.0625f, 0.25f, 0.5625f, 1}},
        {"ease-in 3",
         [](auto a) { return EaseIn::create(std::move(a), 3); },
         {0.001f, 0.015625f, 0.125f, 0.421875f, 1}},
        {"ease-out 2",
         [](auto a) { return EaseOut::create(std::move(a), 2); },
         {0.31623f, 0.5f, 0.70711f, 0.86603f, 1}},
        {"ease-out 3",
         [](auto a) { return EaseOut::create(std::move(a), 3); },
         {0.46416f, 0.62996f, 0.79370f, 0.90856f, 1}},
        {"elastic 0.3",
         [](auto a) { return EaseElasticOut::create(std::move(a), 0.3f); },
         {1.25f, 0.91161f, 1.01562f, 1.00552f, 1}},
        {"elastic 0.45",
         [](auto a) { return EaseElasticOut::create(std::move(a), 0.45f); },
         {0.91318f, 1.16612f, 0.97606f, 1.00276f, 1}},
    };
    // At 60 frames a second these are the five times of CurveCase::expected: frame 6 is 0.1 s. The
    // probe logs one entry a frame, so frame 6 is seen[5].
    const int frames[] = {6, 15, 30, 45, 60};
    for (const CurveCase& c : cases) {
        std::vector<float> seen;
        Node* n = layer_->addChild(Node::create());
        n->runAction(c.wrap(std::make_unique<ProgressProbe>(1.0, &seen)));
        step(60);
        ASSERT_EQ(seen.size(), 60u) << c.name;
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(seen[frames[i] - 1], c.expected[i], 2e-5)
                << c.name << " in frame " << frames[i];
        // The elastic formula alone gives about 1.0005 at t = 1 for a period of 0.3, so the end
        // has to be set to 1 rather than computed.
        EXPECT_EQ(seen.back(), 1.0f) << c.name << " ends exactly on 1";
        EXPECT_EQ(n->numberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionTest, ElasticMoveOvershootsThenSettlesExactlyOnItsTarget) {
    // A button springing up from below the screen: 1.5 s, period 0.3.
    node_->setPosition(240, -50);
    node_->runAction(EaseElasticOut::create(MoveTo::create(1.5, {240, 170}), 0.3f));
    float highest = -1e9f, lowestAfterPeak = 1e9f;
    int peakFrame = 0;
    for (int f = 1; f <= 90; ++f) {
        step();
        const float y = node_->position().y;
        EXPECT_EQ(node_->position().x, 240) << "frame " << f;
        // While the node climbs, each frame is a new peak, so the low is gathered only from frames
        // after it has started to fall back.
        if (y > highest) highest = y, peakFrame = f;
        if (peakFrame && f > peakFrame) lowestAfterPeak = std::min(lowestAfterPeak, y);
    }
    // Frame 12 is t = 12 / 90 = 0.1333, where the curve stands at 1.37292: -50 + 220 * 1.37292 =
    // 252.04. The low comes in frame 26, with the curve at 0.86864.
    EXPECT_NEAR(highest, 252.04f, 0.01f);
    EXPECT_EQ(peakFrame, 12);
    EXPECT_NEAR(lowestAfterPeak, 141.10f, 0.01f) << "swings back below the target";
    EXPECT_EQ(node_->position(), Vec2(240, 170));
}

TEST_F(ActionTest, EasedOutMoveCoversMostOfTheWayEarly) {
    node_->setPosition(10, 20);
    node_->runAction(EaseOut::create(MoveTo::create(0.5, {110, -20}), 2));
    step(15);  // half the time: sqrt(0.5) of the way
    EXPECT_NEAR(node_->position().x, 10 + 100 * 0.70711f, 1e-3);
    EXPECT_NEAR(node_->position().y, 20 - 40 * 0.70711f, 1e-3);
    step(15);
    EXPECT_EQ(node_->position(), Vec2(110, -20));
}

TEST_F(ActionTest, RelativeActionsKeepWhatElseMovedTheNode) {
    // The banner path: -100 -> 240 -> 580 by two moves of 340.
    node_->setPosition(-100, 400);
    node_->runAction(
        Sequence::create(MoveBy::create(0.2, {340, 0}), MoveBy::create(0.2, {340, 0})));
    step(12);
    EXPECT_EQ(node_->position(), Vec2(240, 400));
    step(12);
    EXPECT_EQ(node_->position(), Vec2(580, 400));

    // Moves by others in the middle of a move are kept; concurrent moves add up.
    Node* n = layer_->addChild(Node::create());
    n->runAction(MoveBy::create(1.0, {60, 0}));
    n->runAction(MoveBy::create(0.5, {0, 30}));
    step(30);
    EXPECT_NEAR(n->position().x, 30, 1e-3);
    EXPECT_EQ(n->position().y, 30);
    // The push takes the node from (30, 30) to (130, 20); the x move then adds its remaining 30,
    // and the finished y move adds nothing.
    n->setPosition(n->position() + Vec2(100, -10));
    step(30);
    EXPECT_NEAR(n->position().x, 160, 1e-3);
    EXPECT_NEAR(n->position().y, 20, 1e-3);

    Node* r = layer_->addChild(Node::create());
    r->runAction(RotateBy::create(1.0, 360));
    r->runAction(RotateBy::create(1.0, -90));
    // Together the two turn 270 degrees a second: 135 after half a second, 180 with the extra 45,
    // then 135 more to reach 315.
    step(30);
    EXPECT_NEAR(r->rotation(), 135, 1e-3);
    r->setRotation(r->rotation() + 45);
    step(30);
    EXPECT_NEAR(r->rotation(), 315, 1e-3);
}

TEST_F(ActionTest, AbsoluteActionsGoFromTheValueAtStartToExactlyTheirTarget) {
    // Values for which start + (end - start) * 1 misses end by a rounding step.
    node_->setPosition(799.9f, 0.7f);
    node_->setScale(0.8f);
    node_->runAction(MoveTo::create(0.3, {0.1f, -0.2f}));
    node_->runAction(ScaleTo::create(0.08, 1));
    step(2);
    // 0.08 s is 4.8 frames: two frames are 0.41667 of the way, a scale of 0.88333, and the fifth
    // runs past the end and must stop at 1.
    EXPECT_NEAR(node_->scaleX(), 0.8f + 0.2f * (2.0f / 60 / 0.08f), 1e-5);
    step(3);
    EXPECT_EQ(node_->scaleX(), 1.0f);
    EXPECT_EQ(node_->scaleY(), 1.0f);
    step(13);
    EXPECT_EQ(node_->position(), Vec2(0.1f, -0.2f));

    // The backdrop: opens from a flat line, closes again on one axis only.
    Node* b = layer_->addChild(Node::create());
    b->setScale(1, 0);
    b->runAction(Sequence::create(ScaleTo::create(0.1, 1), ScaleTo::create(0.1, 1, 0)));
    step(3);
    EXPECT_NEAR(b->scaleY(), 0.5f, 1e-5);
    EXPECT_EQ(b->scaleX(), 1);
    step(3);
    EXPECT_EQ(b->scaleY(), 1);
    step(6);
    EXPECT_EQ(b->scaleX(), 1);
    EXPECT_EQ(b->scaleY(), 0);
}

namespace {

struct FadeCase {
    std::string name;
    uint8_t from;
    std::function<std::unique_ptr<FiniteTimeAction>()> make;  // 1 s long
    uint8_t half, end;
};

}  // namespace

// Halves round up: 0 to 255 is 127.5 at half time and expected as 128, 100 to 255 is 177.5 and
// expected as 178.
TEST_F(ActionTest, FadesGoFromTheCurrentOpacity) {
    const FadeCase cases[] = {
        {"fade in from clear", 0, [] { return FadeIn::create(1); }, 128, 255},
        {"fade in from part way", 100, [] { return FadeIn::create(1); }, 178, 255},
        {"fade out", 200, [] { return FadeOut::create(1); }, 100, 0},
        {"fade to", 255, [] { return FadeTo::create(1, 64); }, 160, 64},
        {"fade to where it is", 64, [] { return FadeTo::create(1, 64); }, 64, 64},
    };
    for (const FadeCase& c : cases) {
        Node* n = layer_->addChild(Node::create());
        n->setOpacity(c.from);
        n->runAction(c.make());
        step(30);
        EXPECT_EQ(n->opacity(), c.half) << c.name;
        step(30);
        EXPECT_EQ(n->opacity(), c.end) << c.name;
    }
}

TEST_F(ActionTest, TintGoesFromTheCurrentColourAndEndsOnItsTarget) {
    node_->setColor({255, 0, 10});
    node_->runAction(TintTo::create(0.5, {0, 255, 11}));
    // All three channels stand on a half here, 127.5, 127.5 and 10.5, and round up whether the
    // channel rises or falls.
    step(15);
    EXPECT_EQ(node_->color(), (Color3B{128, 128, 11}));
    step(15);
    EXPECT_EQ(node_->color(), (Color3B{0, 255, 11}));
}

TEST_F(ActionTest, OvershootingEasesHoldColourAndOpacityInRange) {
    // At t 0.1 the elastic curve is at 1.25: a quarter beyond the target.
    Node* up = layer_->addChild(Node::create());
    up->setColor(Color3B::black());
    up->setOpacity(0);
    up->runAction(EaseElasticOut::create(TintTo::create(1, {255, 200, 40}), 0.3f));
    up->runAction(EaseElasticOut::create(FadeIn::create(1), 0.3f));
    Node* down = layer_->addChild(Node::create());
    down->runAction(EaseElasticOut::create(FadeOut::create(1), 0.3f));
    // Unclamped, red and the fade-in would reach 255 * 1.25 = 318.75, more than a uint8_t holds.
    // Green at 200 * 1.25 = 250 and blue at 40 * 1.25 = 50 fit, so they do show the overshoot.
    step(6);
    EXPECT_EQ(up->color(), (Color3B{255, 250, 50})) << "red would wrap past 255";
    EXPECT_EQ(up->opacity(), 255);
    EXPECT_EQ(down->opacity(), 0) << "would wrap below 0";
    step(54);
    EXPECT_EQ(up->color(), (Color3B{255, 200, 40}));
    EXPECT_EQ(up->opacity(), 255);
    EXPECT_EQ(down->opacity(), 0);
}
