#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using namespace match;
using engine::TouchPhase;

namespace {

std::string running(MatchFixture& m) {
    return m.engine().director().runningScene()->children().front()->kindName();
}

struct BallState {
    engine::Vec2 position, velocity;
    bool active;
    bool operator==(const BallState&) const = default;
};

std::vector<BallState> ballStates(const MatchFixture& m) {
    std::vector<BallState> out;
    for (BallSprite* b : m.balls())
        out.push_back({b->position(), MatchFixture::body(b)->velocity(), b->isActive()});
    return out;
}

// The pause button and the back key both click and lay the pause screen over the match.
TEST(MatchPause, ThePauseButtonAndTheBackKeyPushThePauseScreen) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey);
        MatchFixture m;
        if (byKey) {
            m.engine().queueKeyReleased(engine::KeyCode::Back);
        } else {
            m.touch(TouchPhase::Began, 50, 50);
            m.touch(TouchPhase::Ended, 50, 50);
        }
        m.step(2);
        EXPECT_EQ(m.soundCount("s_click.wav"), 1);
        EXPECT_EQ(m.engine().director().stackDepth(), 2u);
        EXPECT_EQ(running(m), "Scene_Pause");
        EXPECT_EQ(m.soundCount("s_kick.wav"), 0);  // the button's touch never reached the aim
        // Under the pause screen the back key is the pause screen's: it closes it, and the
        // match's own listener, silent while covered, does not pause again.
        m.engine().queueKeyReleased(engine::KeyCode::Back);
        m.step(2);
        EXPECT_EQ(m.soundCount("s_click.wav"), 2);
        EXPECT_EQ(m.engine().director().stackDepth(), 1u);
        EXPECT_EQ(running(m), "Scene_Game");
    }
}

// Paused mid-volley, the match stands still as a whole; continued, it goes on exactly as an
// unpaused twin does, balls not yet launched leaving at their remaining intervals.
TEST(MatchPause, PausingMidVolleyAndContinuingChangesNothing) {
    auto play = [](bool pause) {
        MatchFixture m(21);
        m.setBallCount(5);
        m.shoot(120, 500);
        m.step(6);  // two balls out, three waiting
        if (pause) {
            m.engine().queueKeyReleased(engine::KeyCode::Back);
            m.step(2);
            EXPECT_EQ(running(m), "Scene_Pause");
            const auto frozen = ballStates(m);
            const int blocksHP = [&] {
                int sum = 0;
                for (BlockSprite* b : m.blocks()) sum += b->getHP();
                return sum;
            }();
            m.step(120);
            EXPECT_EQ(ballStates(m), frozen);
            int sum = 0;
            for (BlockSprite* b : m.blocks()) sum += b->getHP();
            EXPECT_EQ(sum, blocksHP);
            m.engine().director().popScene();
            m.step();
            EXPECT_EQ(running(m), "Scene_Game");
        } else {
            m.step(2);
        }
        std::vector<std::vector<BallState>> trail;
        for (int i = 0; i < 90; ++i) {
            m.step();
            trail.push_back(ballStates(m));
        }
        return trail;
    };
    const auto straight = play(false);
    const auto paused = play(true);
    ASSERT_EQ(straight.size(), paused.size());
    for (size_t i = 0; i < straight.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(straight[i], paused[i]);
    }
    ASSERT_EQ(straight.front().size(), 5u);
    EXPECT_FALSE(straight.front().back().active);  // the last ball was still waiting
}

// Touches that no pause button takes still reach the match underneath: a lift fires the
// volley and its kick sounds at once, but the balls leave only when the match runs again.
TEST(MatchPause, TouchesUnderThePauseScreenStillReachTheMatch) {
    MatchFixture m;
    m.engine().queueKeyReleased(engine::KeyCode::Back);
    m.step(2);
    ASSERT_EQ(running(m), "Scene_Pause");
    m.touch(TouchPhase::Began, 60, 700);  // beside the pause screen's buttons
    m.step();
    m.touch(TouchPhase::Ended, 60, 700);
    m.step();
    EXPECT_TRUE(m.game->ballsInPlay());
    EXPECT_EQ(m.soundCount("s_kick.wav"), 1);
    m.step(30);
    ASSERT_EQ(running(m), "Scene_Pause");
    ASSERT_EQ(m.balls().size(), 1u);
    EXPECT_FALSE(m.balls()[0]->isActive());
    EXPECT_EQ(m.balls()[0]->position(), engine::Vec2(240, 141));
    m.engine().director().popScene();
    m.step(3);
    EXPECT_TRUE(m.balls()[0]->isActive());
    EXPECT_GT(m.balls()[0]->position().y, 141);
}

}  // namespace
