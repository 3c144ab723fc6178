#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using namespace match;
using engine::TouchPhase;

namespace {

float guideAngle(const MatchFixture& m) {
    return -m.node(kTagAimGuide)->rotation();
}

// The guide turns to the finger from (kick-off x, 130); a touch below y 160 counts as at 160.
TEST(MatchAim, TheGuidePointsAtTheFingerAboveTheLowestAimLine) {
    struct Case {
        float x, y, degrees;
    };
    const Case cases[] = {
        {0, 0, 172.87f},    // the flattest shot to the left
        {480, 0, 7.125f},   // and to the right
        {0, 160, 172.87f},  // on the line itself
        {240, 500, 90},     // straight up
        {240, 10, 90},     {40, 330, 135}, {440, 330, 45},
    };
    MatchFixture m;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        m.touch(TouchPhase::Began, c.x, c.y);
        m.step();
        EXPECT_NEAR(guideAngle(m), c.degrees, 0.01);
        m.touch(TouchPhase::Cancelled, c.x, c.y);
        m.step();
    }
}

// The guide fades in over 0.2 s on a touch, turns with the finger, and fades out on the lift.
TEST(MatchAim, TheGuideFadesInTurnsAndFadesOut) {
    MatchFixture m;
    engine::Node* guide = m.node(kTagAimGuide);
    m.touch(TouchPhase::Began, 100, 300);
    m.step(7);
    EXPECT_NEAR(guide->opacity(), 128, 2);
    m.step(6);
    EXPECT_EQ(guide->opacity(), 255);
    EXPECT_EQ(guide->position(), engine::Vec2(240, 141));
    EXPECT_EQ(guide->anchorPoint(), engine::Vec2(0, 0.5f));  // turns about its left end
    m.touch(TouchPhase::Moved, 380, 270);
    m.step();
    EXPECT_NEAR(guideAngle(m), 45, 1e-3);
    EXPECT_FALSE(m.game->ballsInPlay());
    m.touch(TouchPhase::Ended, 380, 270);
    m.step(13);
    EXPECT_EQ(guide->opacity(), 0);
}

// The volley takes its direction from where the finger is lifted, at 600 points a second.
TEST(MatchAim, TheLiftPointGivesTheShot) {
    MatchFixture m;
    m.touch(TouchPhase::Began, 40, 330);
    m.step();
    m.touch(TouchPhase::Moved, 300, 700);
    m.step();
    m.touch(TouchPhase::Ended, 400, 10);  // low: as if at (400, 160)
    m.step();
    const engine::Vec2 expected = engine::Vec2{160, 30}.normalized() * 600;
    EXPECT_NEAR(m.game->shotVelocity().x, expected.x, 1e-3);
    EXPECT_NEAR(m.game->shotVelocity().y, expected.y, 1e-3);
    EXPECT_TRUE(m.game->ballsInPlay());
    EXPECT_EQ(m.soundCount("s_kick.wav"), 1);
    m.step();
    auto balls = m.balls();
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_TRUE(balls[0]->isActive());
    EXPECT_NEAR(MatchFixture::body(balls[0])->velocity().x, expected.x, 1e-2);
    EXPECT_NEAR(MatchFixture::body(balls[0])->velocity().y, expected.y, 1e-2);
}

// However far away the finger is lifted (a huge but finite point), the volley goes its way.
TEST(MatchAim, AFarLiftPointStillGivesAShotItsWay) {
    const engine::Vec2 lifts[] = {{1e30f, 1e30f}, {-1e25f, 5e24f}, {240, 3e38f}, {2e19f, 1e19f}};
    for (const engine::Vec2& at : lifts) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        MatchFixture m;
        m.touch(TouchPhase::Began, 240, 400);
        m.step();
        m.touch(TouchPhase::Ended, at.x, at.y);
        m.step();
        const double dx = static_cast<double>(at.x) - 240, dy = static_cast<double>(at.y) - 130;
        const double len = std::hypot(dx, dy);
        EXPECT_NEAR(m.game->shotVelocity().x, 600 * dx / len, 1e-3);
        EXPECT_NEAR(m.game->shotVelocity().y, 600 * dy / len, 1e-3);
        m.step();
        auto balls = m.balls();
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_GT(MatchFixture::body(balls[0])->velocity().y, 0);  // up, not down
    }
}

// Two fingers: each turns the guide, the first lift fires, the other lift is ignored.
TEST(MatchAim, WithTwoFingersTheFirstLiftFires) {
    MatchFixture m;
    m.touch(TouchPhase::Began, 100, 300, 0);
    m.touch(TouchPhase::Began, 400, 300, 1);
    m.step();
    EXPECT_LT(guideAngle(m), 90);  // the second finger turned it last
    m.touch(TouchPhase::Ended, 200, 400, 1);
    m.step();
    const engine::Vec2 shot = m.game->shotVelocity();
    EXPECT_LT(shot.x, 0);
    m.touch(TouchPhase::Ended, 440, 300, 0);
    m.step();
    EXPECT_EQ(m.game->shotVelocity(), shot);
    EXPECT_EQ(m.soundCount("s_kick.wav"), 1);
}

// A cancelled touch fires nothing and leaves the guide where it was.
TEST(MatchAim, ACancelledTouchFiresNothing) {
    MatchFixture m;
    m.touch(TouchPhase::Began, 100, 300);
    m.step(6);
    const uint8_t opacity = m.node(kTagAimGuide)->opacity();
    const float rotation = m.node(kTagAimGuide)->rotation();
    m.touch(TouchPhase::Cancelled, 300, 300);
    m.step(20);
    EXPECT_FALSE(m.game->ballsInPlay());
    EXPECT_FALSE(m.balls()[0]->isActive());
    EXPECT_EQ(m.soundCount("s_kick.wav"), 0);
    EXPECT_GE(m.node(kTagAimGuide)->opacity(), opacity);  // its fade-in just runs on
    EXPECT_EQ(m.node(kTagAimGuide)->rotation(), rotation);
}

// While a volley flies, touches neither show the guide nor fire.
TEST(MatchAim, TouchesDuringAVolleyDoNothing) {
    MatchFixture m;
    m.shoot(100, 400);
    m.step(20);
    const engine::Vec2 shot = m.game->shotVelocity();
    const float rotation = m.node(kTagAimGuide)->rotation();
    m.touch(TouchPhase::Began, 400, 400);
    m.step();
    m.touch(TouchPhase::Ended, 400, 400);
    m.step(13);
    EXPECT_EQ(m.game->shotVelocity(), shot);
    EXPECT_EQ(m.node(kTagAimGuide)->rotation(), rotation);
    EXPECT_EQ(m.node(kTagAimGuide)->opacity(), 0);
    EXPECT_EQ(m.soundCount("s_kick.wav"), 1);
}

// Ball k leaves k x 0.08 s after the lift: the waiting stack shows one ball, the launched ones
// show, spin and fly, and the counter counts down and hides.
TEST(MatchAim, BallsOfAVolleyLeaveEightHundredthsOfASecondApart) {
    MatchFixture m;
    m.setBallCount(4);
    auto balls = m.balls();
    ASSERT_EQ(balls.size(), 4u);
    EXPECT_EQ(balls[0]->opacity(), 255);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(balls[static_cast<size_t>(i)]->opacity(), 0);
    EXPECT_EQ(m.labelText(m.node(kTagBallCountLabel)), "4");

    m.shoot(240, 500);
    const uint64_t lift = m.frame() - 1;  // the frame that delivered the lift
    std::vector<uint64_t> left(4, 0);
    std::vector<std::string> counter;
    for (int f = 0; f < 30; ++f) {
        for (size_t i = 0; i < 4; ++i)
            if (!left[i] && balls[i]->isActive()) left[i] = m.frame() - 1;
        auto* label = m.node(kTagBallCountLabel);
        std::string shown = label->opacity() ? m.labelText(label) : "hidden";
        if (counter.empty() || counter.back() != shown) counter.push_back(shown);
        m.step();
    }
    // 0, 0.08, 0.16 and 0.24 s after the lift, in whole frames of 1/60 s.
    EXPECT_EQ(left, (std::vector<uint64_t>{lift + 1, lift + 5, lift + 10, lift + 15}));
    EXPECT_EQ(counter, (std::vector<std::string>{"4", "3", "2", "1", "hidden"}));
    for (BallSprite* b : balls) {
        EXPECT_EQ(b->opacity(), 255);
        EXPECT_GT(b->position().y, 141);
    }
    EXPECT_NE(balls[0]->rotation(), 0);  // spinning
}

// Where k x 0.08 s falls on a whole frame (0.4 s is 24 frames, 0.8 s is 48), the wait is that
// product taken as a float, a hair longer than the frames: those balls leave a frame later.
TEST(MatchAim, AWaitOnAWholeFrameIsTakenAsAFloatAndEndsAFrameLater) {
    MatchFixture m;
    m.setBallCount(11);
    auto balls = m.balls();
    ASSERT_EQ(balls.size(), 11u);
    m.shoot(240, 500);
    const uint64_t lift = m.frame() - 1;
    std::vector<uint64_t> left(11, 0);
    for (int f = 0; f < 60; ++f) {
        for (size_t i = 0; i < 11; ++i)
            if (!left[i] && balls[i]->isActive()) left[i] = m.frame() - 1;
        m.step();
    }
    struct Case {
        size_t k;
        uint64_t frames;
    };
    // ceil(k x 4.8) frames after the lift (the first ball in the next frame), one more where
    // k x 4.8 is a whole number.
    const Case cases[] = {{0, 1}, {4, 20}, {5, 25}, {6, 29}, {9, 44}, {10, 49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(left[c.k] - lift, c.frames);
    }
}

}  // namespace
