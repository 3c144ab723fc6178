#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/PhysicsContact.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using namespace match;

namespace {

// An active ball, set up by hand: where it is and how it moves.
BallSprite* flying(MatchFixture& m, engine::Vec2 at, engine::Vec2 v) {
    BallSprite* b = m.balls().back();
    b->setActive(true);
    b->setPosition(at);
    MatchFixture::body(b)->setVelocity(v);
    return b;
}

engine::Vec2 velocity(BallSprite* b) {
    return MatchFixture::body(b)->velocity();
}

// The flat-flight nudge turns the velocity about the ball's own position: from (240, 400) a
// ball moving right at 600 gets (633.5, 32.9), then (664.0, 68.6), and is left alone after.
TEST(MatchBallStat, TheNudgePivotsOnTheBallsPosition) {
    MatchFixture m;
    BallSprite* b = flying(m, {240, 400}, {600, 0});
    m.game->checkBallStat();
    EXPECT_NEAR(velocity(b).x, 633.5, 0.05);
    EXPECT_NEAR(velocity(b).y, 32.9, 0.05);
    m.game->checkBallStat();
    EXPECT_NEAR(velocity(b).x, 664.0, 0.05);
    EXPECT_NEAR(velocity(b).y, 68.6, 0.05);
    const engine::Vec2 settled = velocity(b);
    m.game->checkBallStat();
    EXPECT_EQ(velocity(b), settled);
}

// Speeds below 500 go back to 600, in the same direction; nearly straight down is turned by
// 2 degrees (about the ball, too); everything else is left as it is.
TEST(MatchBallStat, SlowBallsSpeedUpAndSteepDropsAreTurned) {
    struct Case {
        engine::Vec2 at, v, expected;
    };
    const double c2 = std::cos(0.0349066), s2 = std::sin(0.0349066);
    auto turned = [&](engine::Vec2 v, engine::Vec2 p) {
        const double dx = v.x - p.x, dy = v.y - p.y;
        return engine::Vec2{static_cast<float>(dx * c2 - dy * s2 + p.x),
                            static_cast<float>(dy * c2 + dx * s2 + p.y)};
    };
    const Case cases[] = {
        {{240, 400}, {0, 550}, {0, 550}},  // fast enough, upwards: kept
        {{240, 400}, {0, 450}, {0, 600}},  // slow: back to 600
        {{240, 400}, {-300, 300}, engine::Vec2{-1, 1}.normalized() * 600},
        {{240, 400}, {-600, 10}, {-600, 10}},  // flat to the left: never nudged
        {{100, 300}, {0, -600}, turned({0, -600}, {100, 300})},
        {{100, 300}, {30, -600}, {30, -600}},  // 87 degrees down: outside the window
        {{240, 400}, {900, 300}, {900, 300}},  // fast ones are never slowed
    };
    MatchFixture m;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y);
        BallSprite* b = flying(m, c.at, c.v);
        m.game->checkBallStat();
        EXPECT_NEAR(velocity(b).x, c.expected.x, 0.01);
        EXPECT_NEAR(velocity(b).y, c.expected.y, 0.01);
    }
    // A still ball reads as flat to the right: the pivot's turn sets it going, and the next
    // check brings it up to speed, so it cannot hang in the field and hold up the volley.
    BallSprite* still = flying(m, {240, 400}, {0, 0});
    m.game->checkBallStat();
    EXPECT_GT(velocity(still).length(), 30);
    m.game->checkBallStat();
    EXPECT_NEAR(velocity(still).length(), 600, 0.01);
}

// Waiting and scored balls are not touched; balls off the field leave one a frame, the later
// in child order first, without a ghost and without moving the kick-off.
TEST(MatchBallStat, BallsOffTheFieldLeaveOneAFrame) {
    MatchFixture m;
    m.setBallCount(4);
    auto balls = m.balls();
    MatchFixture::body(balls[0])->setVelocity({0, 100});  // waiting, not active: left alone
    flying(m, {240, 400}, {600, 0});
    balls[1]->setActive(true);
    balls[1]->setPosition(-150, 400);
    balls[2]->setActive(true);
    balls[2]->setPosition(300, 950);
    m.game->checkBallStat();
    EXPECT_EQ(velocity(balls[0]), engine::Vec2(0, 100));
    auto left = m.balls();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[1], balls[1]);  // the earlier one waits for the next frame
    m.game->checkBallStat();
    EXPECT_EQ(m.balls().size(), 2u);
    m.game->checkBallStat();
    EXPECT_EQ(m.balls().size(), 2u);
    EXPECT_TRUE(m.nodes(kTagGhostBall).empty());
    EXPECT_EQ(m.game->kickOffX(), 240);
}

// The handler looks at A's tag and then B's, so the order of the pair does not matter; it
// always lets the collision go ahead. Inactive balls do nothing at blocks or items, but every
// new touch of the goal sensor scores.
TEST(MatchContacts, EitherOrderOfThePairGivesTheSameResult) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        MatchFixture m;
        m.clearField();
        BlockSprite* block = m.place(3, 0, 0);
        BlockSprite* item = m.place(-1, 1, 0);
        BallSprite* ball = m.balls()[0];
        engine::Node* sensor = m.node(kTagGoalSensor);
        auto contact = [&](engine::Node* other) {
            engine::PhysicsContact c;
            c.nodeA = swapped ? static_cast<engine::Node*>(ball) : other;
            c.nodeB = swapped ? other : static_cast<engine::Node*>(ball);
            return m.game->onContactBegin(c);
        };
        EXPECT_TRUE(contact(block));
        EXPECT_TRUE(contact(item));
        EXPECT_EQ(block->getHP(), 3);  // a waiting ball hits nothing
        EXPECT_EQ(m.items().size(), 1u);
        ball->setActive(true);
        EXPECT_TRUE(contact(block));
        EXPECT_EQ(block->getHP(), 2);
        EXPECT_TRUE(contact(item));
        EXPECT_TRUE(m.items().empty());
        EXPECT_EQ(g_Data.ballCount, 2);
        EXPECT_TRUE(contact(sensor));
        EXPECT_FALSE(ball->isActive());
        EXPECT_TRUE(contact(sensor));  // scored already: it counts again
        EXPECT_EQ(g_Data.score, 2);
        EXPECT_EQ(m.soundCount("s_crowdgoal.wav"), 1);
        engine::PhysicsContact lone;
        lone.nodeA = block;
        EXPECT_TRUE(m.game->onContactBegin(lone));
        EXPECT_EQ(block->getHP(), 2);
    }
}

// Gray blocks never change and throw small particles where the ball is; glue blocks swallow.
TEST(MatchContacts, GrayBlocksStayAndGlueBlocksSwallow) {
    MatchFixture m;
    m.clearField();
    BlockSprite* gray = m.place(-2, 0, 0);
    BlockSprite* glue = m.place(-3, 1, 0);
    m.setBallCount(2);
    auto balls = m.balls();
    balls[0]->setActive(true);
    balls[0]->setPosition(40, 520);
    m.game->ballVsBlock(gray, balls[0]);
    EXPECT_EQ(gray->getHP(), -2);
    int small = 0;
    for (engine::Node* n : m.game->children()) {
        if (n->contentSize() != engine::Size(3, 3)) continue;
        ++small;
        EXPECT_EQ(n->position(), engine::Vec2(40, 520));
    }
    EXPECT_EQ(small, 5);
    EXPECT_EQ(m.soundCount("s_grayhit.wav"), 1);
    balls[1]->setActive(true);
    balls[1]->setPosition(123, 525);
    m.game->ballVsBlock(glue, balls[1]);
    EXPECT_EQ(m.game->kickOffX(), 123);
    EXPECT_FALSE(balls[1]->isActive());
    EXPECT_EQ(m.balls().size(), 1u);
    EXPECT_FLOAT_EQ(glue->getChildByTag(kTagBlockFace)->scaleX(), 1.2f);
    m.step(31);
    EXPECT_FLOAT_EQ(glue->getChildByTag(kTagBlockFace)->scaleX(), 1);
}

}  // namespace
