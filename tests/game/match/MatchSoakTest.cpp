#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using namespace match;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kMatches = 25;  // the same play, fewer times: the sanitizers slow it tenfold
#else
constexpr int kMatches = 200;
#endif
constexpr int kVolleyLimit = 60 * 60;  // a minute of play for one volley is a stuck ball
constexpr int kVolleysPerMatch = 400;

// Whole matches, one after another in one engine, with a bot that aims at the goal or
// anywhere up the field and shoots as soon as it may: every volley ends, every match ends in the
// result screen, and the item count always matches the items on the field.
TEST(MatchSoak, WholeMatchesWithAnAimingBot) {
    MatchFixture m(5, false);
    std::mt19937 bot(99);
    std::uniform_real_distribution<float> x(0, 480), y(150, 700);
    int longest = 0, volleys = 0, unfinished = 0, bestStage = 0;
    for (int match = 0; match < kMatches; ++match) {
        SCOPED_TRACE(match);
        if (match == 0) {
            m.startMatch();
        } else {
            m.engine().director().replaceScene(Scene_Game::createScene());
            m.step();
            m.game =
                dynamic_cast<Scene_Game*>(m.engine().director().runningScene()->children().front());
            ASSERT_NE(m.game, nullptr);
        }
        // Every other match starts on a later board, with gray and glue blocks and rows that
        // enter on descent, which the bot rarely reaches by itself.
        if (match % 2) {
            g_Data.stage = 5 + match % 40;
            m.game->blockDraw();
        }
        int played = 0;
        while (!m.game->gameOver() && played < kVolleysPerMatch) {
            ASSERT_EQ(g_Data.ballItemCount, static_cast<int>(m.items().size()));
            ASSERT_EQ(static_cast<int>(m.balls().size()), g_Data.ballCount);
            // Half the shots go for the goal, so that matches reach the later stages.
            if (bot() % 2)
                m.shoot(m.game->goalX(), 630);
            else
                m.shoot(x(bot), y(bot));
            ASSERT_TRUE(m.game->ballsInPlay() || m.game->gameOver());
            const int frames = m.finishVolley(kVolleyLimit);
            ASSERT_GT(frames, 0) << "a volley did not end at stage " << g_Data.stage;
            longest = std::max(longest, frames);
            ++played;
            ++volleys;
        }
        bestStage = std::max(bestStage, g_Data.stage);
        if (!m.game->gameOver()) {
            ++unfinished;
            continue;
        }
        for (int i = 0; i < 60; ++i) m.step();
        ASSERT_EQ(m.engine().director().runningScene()->children().front()->kindName(),
                  "Scene_Result");
    }
    std::printf(
        "soak: %d matches, %d volleys, longest volley %d frames, best stage %d, "
        "%d matches cut at %d volleys\n",
        kMatches, volleys, longest, bestStage, unfinished, kVolleysPerMatch);
    RecordProperty("longestVolleyFrames", longest);
}

}  // namespace
