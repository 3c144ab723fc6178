#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/AssetCatalog.h"
#include "engine/physics/PhysicsContact.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using namespace match;

namespace {

// Gray blocks across the middle of the bottom row: a shot straight up comes straight back.
void wallAbove(MatchFixture& m) {
    m.place(-2, 2, 4);
    m.place(-2, 3, 4);
}

// A goal ends the volley with the next stage: a fresh board, the goal and the kick-off back
// in the centre, no descent; the ball that scored goes a second after it entered.
TEST(MatchVolley, AGoalAdvancesTheStageAndRecentres) {
    MatchFixture m;
    m.clearField();
    m.shoot(240, 500);
    int frames = 0;
    while (!m.game->goalScored() && frames < 120) {
        m.step();
        ++frames;
    }
    ASSERT_TRUE(m.game->goalScored());
    EXPECT_EQ(g_Data.score, 1);
    EXPECT_EQ(g_Data.totalGoals, 1);
    EXPECT_EQ(m.labelText(m.node(kTagScoreBoard)->getChildByTag(kTagScoreLabel)), "1");
    EXPECT_FALSE(m.balls()[0]->isActive());
    EXPECT_FLOAT_EQ(m.node(kTagGoalPicture)->scaleX(), 1);  // the bump
    m.step(7);
    EXPECT_FLOAT_EQ(m.node(kTagGoalPicture)->scaleX(), 0.8f);
    m.step(50);
    EXPECT_TRUE(m.game->ballsInPlay());  // the scored ball is still in the net
    ASSERT_GT(m.finishVolley(), 0);
    EXPECT_EQ(g_Data.stage, 2);
    EXPECT_EQ(m.blocks().size(), 6u);  // the stage-2 board
    for (BlockSprite* b : m.blocks()) EXPECT_EQ(b->getHP(), 2);
    EXPECT_EQ(m.items().size(), 1u);
    EXPECT_EQ(m.game->goalX(), 240);
    EXPECT_EQ(m.game->kickOffX(), 240);
    EXPECT_FALSE(m.game->goalScored());
    ASSERT_EQ(m.balls().size(), 1u);
    EXPECT_EQ(m.balls()[0]->position(), engine::Vec2(240, 141));
    EXPECT_EQ(g_Data.bestScore, 1);
    EXPECT_TRUE(g_Data.newBestScore);
    EXPECT_EQ(m.store().getInt("QBHighScore", 0), 1);
    EXPECT_EQ(m.store().getInt("ACHtotGoal", 0), 1);
    EXPECT_EQ(m.hostCallCount("submitBestScoreJNI"), 1);
    EXPECT_EQ(m.labelText(m.node(kTagScoreBoard)->getChildByTag(kTagBestScoreLabel)), "BEST: 1");
}

// Without a goal the goal moves into [100, 380], everything comes down a row and the next
// volley starts where the last ball came back, with a ghost ball gathering there.
TEST(MatchVolley, NoGoalMovesTheGoalLowersTheFieldAndMovesTheKickOff) {
    MatchFixture m;
    m.clearField();
    wallAbove(m);
    m.place(4, 0, 1);
    m.place(-1, 5, 2);
    m.shoot(240, 500);
    float cameBack = -1;
    for (int i = 0; i < 600 && m.game->ballsInPlay(); ++i) {
        if (!m.balls().empty()) cameBack = m.balls()[0]->position().x;
        m.step();
    }
    ASSERT_FALSE(m.game->ballsInPlay());
    EXPECT_EQ(g_Data.stage, 1);
    EXPECT_GE(m.game->goalX(), 100);
    EXPECT_LE(m.game->goalX(), 380);
    EXPECT_NEAR(m.game->kickOffX(), cameBack, 12);  // its x in the frame it crossed
    EXPECT_NE(m.game->kickOffX(), 240);
    ASSERT_EQ(m.balls().size(), 1u);
    EXPECT_EQ(m.balls()[0]->position(), engine::Vec2(m.game->kickOffX(), 141));
    EXPECT_EQ(m.node(kTagAimGuide)->position().x, m.game->kickOffX());
    EXPECT_EQ(m.node(kTagBallCountLabel)->position(), engine::Vec2(m.game->kickOffX(), 100));
    auto ghosts = m.nodes(kTagGhostBall);
    ASSERT_EQ(ghosts.size(), 1u);
    EXPECT_EQ(ghosts[0]->opacity(), 128);
    m.step(31);
    EXPECT_TRUE(m.nodes(kTagGhostBall).empty());
    std::set<float> ys;
    for (BlockSprite* b : m.blocks()) ys.insert(b->position().y);
    EXPECT_EQ(ys, (std::set<float>{305, 455}));
    EXPECT_EQ(m.items()[0]->position().y, 405);
    EXPECT_EQ(m.store().getInt("ACHtotGoal", -1), 0);  // stored at every volley's end
    EXPECT_EQ(m.hostCallCount("submitBestScoreJNI"), 0);
}

// A glue block swallows the ball and takes the kick-off spot to where it was caught.
TEST(MatchVolley, GlueSwallowsTheBallAndMovesTheKickOff) {
    MatchFixture m;
    m.clearField();
    m.place(-3, 0, 4);
    m.shoot(40, 355);
    int frames = m.finishVolley(300);
    ASSERT_GT(frames, 0);
    EXPECT_LT(frames, 60);  // swallowed on its way, never back at the bottom
    EXPECT_EQ(m.soundCount("s_nethit.wav"), 1);
    EXPECT_GT(m.game->kickOffX(), 0);
    EXPECT_LT(m.game->kickOffX(), 100);
    EXPECT_TRUE(m.nodes(kTagGhostBall).empty());
    ASSERT_EQ(m.balls().size(), 1u);
    EXPECT_EQ(m.balls()[0]->position().x, m.game->kickOffX());
    ASSERT_EQ(m.blocks().size(), 1u);
    EXPECT_EQ(m.blocks()[0]->getHP(), -3);
}

// An item adds a ball to the next volley and leaves a ghost ball on the bottom line.
TEST(MatchVolley, AnItemAddsABallForTheNextVolley) {
    MatchFixture m;
    m.clearField();
    m.place(-1, 2, 3);  // (200, 405)
    m.shoot(200, 405);
    for (int i = 0; i < 120 && !m.items().empty(); ++i) m.step();
    ASSERT_TRUE(m.items().empty());
    EXPECT_EQ(g_Data.ballCount, 2);
    EXPECT_EQ(g_Data.ballItemCount, 0);
    EXPECT_EQ(m.soundCount("s_getball.wav"), 1);
    EXPECT_EQ(m.balls().size(), 1u);  // the volley in flight keeps its ball
    auto ghosts = m.nodes(kTagGhostBall);
    ASSERT_EQ(ghosts.size(), 1u);
    EXPECT_FLOAT_EQ(ghosts[0]->position().x, 200);
    m.step(31);
    EXPECT_FLOAT_EQ(ghosts[0]->position().y, 141);
    bool plusOne = false;
    for (engine::Node* n : m.game->children()) plusOne |= m.labelText(n) == "+1";
    EXPECT_FALSE(plusOne);  // risen and gone after 0.5 s
    ASSERT_GT(m.finishVolley(), 0);
    EXPECT_EQ(m.balls().size(), 2u);
    EXPECT_EQ(m.game->ballsLeft(), 2);
    EXPECT_EQ(m.labelText(m.node(kTagBallCountLabel)), "2");
}

// An item below the danger line is collected at once: a ball more, the volley reset.
TEST(MatchVolley, AnItemAtTheDangerLineAddsABallAndResetsTheVolley) {
    MatchFixture m;
    m.clearField();
    m.shoot(100, 500);
    m.step(10);
    ASSERT_TRUE(m.game->ballsInPlay());
    m.placeAt(-1, {440, 175});
    m.placeAt(-1, {40, 179});
    m.step();
    EXPECT_TRUE(m.items().empty());
    EXPECT_EQ(g_Data.ballCount, 3);
    EXPECT_EQ(g_Data.ballItemCount, 0);
    EXPECT_FALSE(m.game->ballsInPlay());
    ASSERT_EQ(m.balls().size(), 3u);
    for (BallSprite* b : m.balls()) {
        EXPECT_FALSE(b->isActive());
        EXPECT_EQ(b->position().y, 141);
    }
    EXPECT_EQ(m.soundCount("s_getball.wav"), 2);
}

// A fresh board's bottom row (y 355) survives three descents and ends the match on the fourth;
// the best score is stored, flushed and submitted though unchanged, and 0.9 s after the banner
// starts the result screen replaces the match.
TEST(MatchVolley, AFreshBottomRowEndsTheMatchOnTheFourthDescent) {
    MatchFixture m(7, false);
    m.store().setInt("QBHighScore", 12);
    m.startMatch();
    m.writes.clear();
    m.clearField();
    wallAbove(m);
    BlockSprite* bottom = m.place(1, 0, 4);
    int descents = 0;
    while (!m.game->gameOver() && descents < 6) {
        m.shoot(m.game->kickOffX(), 500);
        ASSERT_GT(m.finishVolley(), 0);
        ++descents;
        for (int i = 0; i < 31 && !m.game->gameOver(); ++i) m.step();
        if (!m.game->gameOver()) {
            EXPECT_EQ(bottom->position().y, 355 - 50 * descents);
        }
    }
    const uint64_t over = m.frame();
    EXPECT_TRUE(m.game->gameOver());
    EXPECT_EQ(descents, 4);
    EXPECT_EQ(g_Data.bestScore, 12);
    EXPECT_EQ(m.hostCallCount("submitBestScoreJNI"), 1);
    int bestWrites = 0;
    for (const auto& [key, value] : m.writes) bestWrites += key == "QBHighScore" && value == "12";
    EXPECT_EQ(bestWrites, 1);
    EXPECT_EQ(m.soundCount("s_gameset.wav"), 1);

    // Nothing more reaches the match: no touch, no pause button, no back key.
    const auto shot = m.game->shotVelocity();
    m.touch(engine::TouchPhase::Began, 100, 400);
    m.touch(engine::TouchPhase::Ended, 100, 400);
    m.touch(engine::TouchPhase::Began, 50, 50, 1);
    m.touch(engine::TouchPhase::Ended, 50, 50, 1);
    m.engine().queueKeyReleased(engine::KeyCode::Back);
    m.step();
    EXPECT_EQ(m.game->shotVelocity(), shot);
    EXPECT_EQ(m.engine().director().stackDepth(), 1u);
    EXPECT_EQ(m.soundCount("s_click.wav"), 0);

    auto running = [&] {
        return m.engine().director().runningScene()->children().front()->kindName();
    };
    while (running() == "Scene_Game" && m.frame() < over + 120) m.step();
    EXPECT_EQ(running(), "Scene_Result");
    // Ended in the frame before `over`, replaced 0.9 s (54 frames) after the banner started.
    EXPECT_EQ(m.frame() - over, 55u);
}

// Every ball that enters the goal scores one; the banner and the crowd come once a volley.
TEST(MatchVolley, SeveralGoalsInOneVolleyGiveOneBannerAndOnePointEach) {
    MatchFixture m;
    m.clearField();
    m.setBallCount(3);
    m.shoot(240, 500);
    int mostBanners = 0;
    for (int i = 0; i < 120; ++i) {
        m.step();
        int banners = 0;
        for (engine::Node* n : m.game->children()) banners += m.labelText(n) == "GOAL !!";
        mostBanners = std::max(mostBanners, banners);
    }
    EXPECT_EQ(g_Data.score, 3);
    EXPECT_EQ(g_Data.totalGoals, 3);
    EXPECT_EQ(mostBanners, 1);
    EXPECT_EQ(m.soundCount("s_crowdgoal.wav"), 1);
    ASSERT_GT(m.finishVolley(), 0);
    EXPECT_EQ(g_Data.stage, 2);
}

// The crowd's two seconds mute block hits; afterwards they sound again. Pick-ups never mute.
TEST(MatchVolley, BlockSoundsAreMutedWhileTheCrowdCheers) {
    MatchFixture m;
    m.clearField();
    m.shoot(240, 500);  // a goal: the window opens
    ASSERT_GT(m.finishVolley(), 0);
    ASSERT_TRUE(m.game->goalSoundPlay());
    m.clearField();
    m.place(50, 2, 4);
    m.place(50, 3, 4);
    m.shoot(240, 500);
    for (int i = 0; i < 30; ++i) m.step();
    EXPECT_TRUE(m.game->goalSoundPlay());
    EXPECT_LT(m.blocks()[0]->getHP() + m.blocks()[1]->getHP(), 100);  // hit, silently
    EXPECT_EQ(m.soundCount("s_blockhit.wav"), 0);
    ASSERT_GT(m.finishVolley(), 0);
    m.step(60);
    EXPECT_FALSE(m.game->goalSoundPlay());
    m.shoot(m.game->kickOffX(), 500);
    for (int i = 0; i < 60 && m.soundCount("s_blockhit.wav") == 0; ++i) m.step();
    EXPECT_EQ(m.soundCount("s_blockhit.wav"), 1);
}

// Every kind of block is silent while the crowd cheers and sounds again after the two
// seconds: breakable, gray and glue alike.
TEST(MatchVolley, EachKindOfBlocksHitIsMutedWhileTheCrowdCheers) {
    struct Case {
        int hitPoints;
        const char* sound;
    };
    const Case cases[] = {
        {5, AssetCatalog::kSoundBlockHit},
        {kHitPointsGray, AssetCatalog::kSoundGrayHit},
        {kHitPointsGlue, AssetCatalog::kSoundNetHit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        MatchFixture m;
        m.clearField();
        BlockSprite* block = m.place(c.hitPoints, 2, 2);
        m.setBallCount(3);
        auto balls = m.balls();
        auto contact = [&](engine::Node* with, BallSprite* ball) {
            ball->setActive(true);
            engine::PhysicsContact touch;
            touch.nodeA = with;
            touch.nodeB = ball;
            m.game->onContactBegin(touch);
        };
        contact(m.node(kTagGoalSensor), balls[0]);
        ASSERT_TRUE(m.game->goalSoundPlay());
        contact(block, balls[1]);
        EXPECT_EQ(m.soundCount(c.sound), 0) << "heard under the cheer";
        m.step(121);
        ASSERT_FALSE(m.game->goalSoundPlay());
        contact(block, balls[2]);
        EXPECT_EQ(m.soundCount(c.sound), 1) << "silent after the cheer";
        EXPECT_EQ(m.soundCount(AssetCatalog::kSoundCrowdGoal), 1);
    }
}

// A breakable block loses one per hit and is tinted anew; on its last it bursts and goes,
// and the ball still bounces off it.
TEST(MatchVolley, HitsWearBlocksDownAndTheLastOneBreaksThem) {
    {
        MatchFixture m;
        m.clearField();
        BlockSprite* tough = m.place(61, 2, 4);
        m.shoot(200, 355);  // at its centre
        for (int i = 0; i < 40; ++i) m.step();
        EXPECT_EQ(tough->getHP(), 60);
        EXPECT_EQ(m.labelText(tough->getChildByTag(kTagBlockLabel)), "60");
        EXPECT_EQ(tough->getChildByTag(kTagBlockFace)->color(), m.game->blockColors()[59]);
        EXPECT_EQ(m.soundCount("s_blockhit.wav"), 1);
    }
    MatchFixture m;
    m.clearField();
    m.place(1, 3, 4);
    m.shoot(280, 355);
    BallSprite* ball = m.balls()[0];
    for (int i = 0; i < 40 && !m.blocks().empty(); ++i) m.step();
    ASSERT_TRUE(m.blocks().empty());
    int particles = 0;
    for (engine::Node* n : m.game->children())
        particles += n->contentSize() == engine::Size(10, 10);
    EXPECT_EQ(particles, 20);
    EXPECT_LT(MatchFixture::body(ball)->velocity().y, 0);  // bounced back down
    m.step(31);
    particles = 0;
    for (engine::Node* n : m.game->children())
        particles += n->contentSize() == engine::Size(10, 10);
    EXPECT_EQ(particles, 0);  // faded and gone
}

// Balls back in the same frame each leave a ghost and all go in that frame; the kick-off
// follows the last of them in child order.
TEST(MatchVolley, BallsBackInOneFrameAllGoAndTheLastSetsTheKickOff) {
    MatchFixture m;
    m.clearField();
    m.setBallCount(3);
    m.shoot(240, 500);
    m.step(20);
    const float xs[] = {100, 300, 420};
    auto balls = m.balls();
    ASSERT_EQ(balls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) balls[i]->setPosition(xs[i], 139);
    m.step();
    EXPECT_FALSE(m.game->ballsInPlay());
    EXPECT_EQ(m.nodes(kTagGhostBall).size(), 3u);
    EXPECT_EQ(m.game->kickOffX(), 420);
    for (BallSprite* b : m.balls()) EXPECT_EQ(b->position(), engine::Vec2(420, 141));
}

// After a goal the next volley starts from the centre, wherever its balls came back: a ball
// back before the goal moves the spot, one back after it does not, and the end of the
// volley takes it to 240 with the waiting balls, the aim guide and the count.
TEST(MatchVolley, AfterAGoalTheKickOffIsTheCentreWhereverTheBallsCameBack) {
    MatchFixture m;
    m.clearField();
    m.setBallCount(3);
    m.shoot(240, 500);  // straight into the goal
    m.step(12);         // all three on their way
    auto balls = m.balls();
    ASSERT_EQ(balls.size(), 3u);
    balls[1]->setPosition(100, 139);
    m.step();
    EXPECT_EQ(m.game->kickOffX(), 100);
    for (int i = 0; i < 120 && !m.game->goalScored(); ++i) m.step();
    ASSERT_TRUE(m.game->goalScored());
    ASSERT_EQ(m.balls().size(), 2u);
    balls[2]->setPosition(420, 139);
    m.step();
    EXPECT_EQ(m.game->kickOffX(), 100) << "a ball back after the goal moved the spot";
    ASSERT_GT(m.finishVolley(), 0);
    EXPECT_EQ(g_Data.stage, 2);
    EXPECT_EQ(m.game->kickOffX(), 240);
    ASSERT_EQ(m.balls().size(), 3u);
    for (BallSprite* b : m.balls()) EXPECT_EQ(b->position(), engine::Vec2(240, 141));
    EXPECT_EQ(m.node(kTagAimGuide)->position().x, 240);
    EXPECT_EQ(m.node(kTagBallCountLabel)->position().x, 240);
}

// Any kind of block below the danger line ends the match.
TEST(MatchVolley, EveryKindOfBlockEndsTheMatchAtTheDangerLine) {
    for (int hitPoints : {1, 40, -2, -3}) {
        SCOPED_TRACE(hitPoints);
        MatchFixture m;
        m.placeAt(hitPoints, {200, 181});
        m.step(2);
        EXPECT_FALSE(m.game->gameOver());
        m.placeAt(hitPoints, {280, 179.5f});
        m.step();
        EXPECT_TRUE(m.game->gameOver());
        bool banner = false;
        for (engine::Node* n : m.game->children()) banner |= m.labelText(n) == "GAME OVER!!";
        EXPECT_TRUE(banner);
    }
}

// With sound off the goal still shows its banner and still opens the two silent seconds.
TEST(MatchVolley, WithSoundOffAGoalStillOpensTheQuietWindow) {
    MatchFixture m;
    m.clearField();
    g_Data.soundOn = false;
    m.shoot(240, 500);
    for (int i = 0; i < 90 && !m.game->goalScored(); ++i) m.step();
    g_Data.soundOn = true;
    EXPECT_TRUE(m.game->goalScored());
    EXPECT_TRUE(m.game->goalSoundPlay());
    EXPECT_EQ(m.soundCount("s_crowdgoal.wav"), 0);
    m.step(5);
    bool banner = false;
    for (engine::Node* n : m.game->children()) banner |= m.labelText(n) == "GOAL !!";
    EXPECT_TRUE(banner);
    m.step(120);
    EXPECT_FALSE(m.game->goalSoundPlay());
}

// An item brought down past the danger line by the fourth descent is collected there: the
// next volley, already waiting, gets its ball at once.
TEST(MatchVolley, AnItemComingDownPastTheDangerLineIsCollected) {
    MatchFixture m;
    m.clearField();
    m.place(-2, 2, 3);
    m.place(-2, 3, 3);
    BlockSprite* item = m.place(-1, 5, 4);
    for (int descent = 1; descent <= 4; ++descent) {
        SCOPED_TRACE(descent);
        ASSERT_EQ(m.items().size(), 1u);
        m.shoot(m.game->kickOffX(), 500);
        ASSERT_GT(m.finishVolley(), 0);
        EXPECT_EQ(m.balls().size(), 1u);
        m.step(31);
        if (descent < 4) {
            EXPECT_EQ(item->position().y, 355 - 50 * descent);
        }
    }
    EXPECT_TRUE(m.items().empty());
    EXPECT_FALSE(m.game->gameOver());
    EXPECT_EQ(g_Data.ballCount, 2);
    EXPECT_EQ(g_Data.ballItemCount, 0);
    EXPECT_EQ(m.balls().size(), 2u);
    EXPECT_EQ(m.labelText(m.node(kTagBallCountLabel)), "2");
    EXPECT_EQ(m.soundCount("s_getball.wav"), 1);
}

// At the end the best score is written, flushed to the file and submitted, and both labels
// are set, whether or not the best changed.
TEST(MatchVolley, TheEndStoresFlushesAndSubmitsTheBestChangedOrNot) {
    struct Case {
        int stored, score, best;
    };
    const Case cases[] = {{12, 3, 12}, {12, 12, 12}, {2, 5, 5}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.score);
        MatchFixture m(7, false);
        m.store().setInt("QBHighScore", c.stored);  // not flushed: only the end puts it on disk
        m.startMatch();
        g_Data.score = c.score;  // as goals would have, without their labels
        engine::Node* board = m.node(kTagScoreBoard);
        m.placeAt(1, {200, 179});
        m.step();
        ASSERT_TRUE(m.game->gameOver());
        EXPECT_EQ(g_Data.bestScore, c.best);
        EXPECT_EQ(engine::KeyValueStore(m.storePath()).getInt("QBHighScore", -1), c.best);
        ASSERT_EQ(m.hostCallCount("submitBestScoreJNI"), 1);
        for (const auto& [op, args] : m.hostCalls) {
            if (op == "submitBestScoreJNI") {
                EXPECT_EQ(std::get<long long>(args.at(0)), c.best);
            }
        }
        EXPECT_EQ(m.labelText(board->getChildByTag(kTagBestScoreLabel)),
                  "BEST: " + std::to_string(c.best));
        EXPECT_EQ(m.labelText(board->getChildByTag(kTagScoreLabel)), std::to_string(c.score));
    }
}

// A block ends the match on the descent that brings its centre below 180: one entering at the
// top (555) on its eighth, one on a fresh board's bottom row (355) on its fourth.
TEST(MatchVolley, EachRowEndsTheMatchOnItsOwnDescent) {
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        MatchFixture m;
        m.clearField();
        BlockSprite* block = m.place(1, 2, row);
        int descents = 0;
        while (!m.game->gameOver() && descents < 10) {
            m.game->blockDown();
            ++descents;
            m.step(31);
        }
        EXPECT_TRUE(m.game->gameOver());
        EXPECT_EQ(descents, 8 - row);
        EXPECT_LT(block->position().y, 180);
        EXPECT_GE(block->position().y, 130);
    }
}

}  // namespace
