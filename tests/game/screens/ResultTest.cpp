/*
 * Exercises the result screen frame by frame: the score counting up, the buttons built at its end,
 * the ways out and the rule that opens the review prompt. The fixture writes a match's counters
 * into g_Data and opens the screen directly; the tests then advance the engine a known number of
 * frames and read labels, sprites and the ordered log. Where a test loops over scores or starting
 * states, it restarts the engine and resets g_Data, so that a round begins without a running scene
 * and with fresh counters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "screens/Scene_Result.h"
#include "state/GameData.h"
#include "tests/game/screens/ScreenFixture.h"

using namespace screens_test;
using engine::Vec2;
using Log = std::vector<std::string>;

namespace {

constexpr Vec2 kRetry{240, 320}, kClose{380, 550}, kShare{240, 170};
constexpr int kCountUpFrames = 90;  // 1.5 s

class Result : public ScreenFixture {
  protected:
    // The end of a match as the match leaves it: its counters in g_Data, then the result
    // screen in place of the match.
    void finishMatch(int score, int best, bool newBest) {
        g_Data.score = score;
        g_Data.bestScore = best;
        g_Data.newBestScore = newBest;
        // A fresh engine needs its first scene, while a later call replaces whatever runs. Both
        // branches advance one frame, so the count-up stands at the same point when this returns:
        // 0 shown, 90 frames to go.
        if (!engine_->director().runningScene()) {
            start(Scene_Result::createScene());
        } else {
            engine_->director().replaceScene(Scene_Result::createScene());
            step();
        }
        ASSERT_EQ(running(), "Scene_Result");
    }
    engine::Label* scoreLabel() {
        return dynamic_cast<engine::Label*>(layer()->getChildByTag(101));
    }
    // The menu is created when the count-up ends, so its presence marks that moment.
    bool hasButtons() { return !findAll<engine::Menu>(layer()).empty(); }
};

TEST_F(Result, ShowsHeadingBestScoreCircleAndCaption) {
    finishMatch(12, 40, false);
    engine::Node* result = layer();
    EXPECT_EQ(texts(result), (Log{"RESULT", "BEST SCORE: 40", "0", "GOAL"}));
    struct Expect {
        const char* text;
        Vec2 at;
        float size;
        engine::Color3B color;
    };
    const Expect labels[] = {{"RESULT", {240, 660}, 48, {255, 255, 255}},
                             {"BEST SCORE: 40", {240, 617}, 18, {0, 0, 0}},
                             {"0", {240, 450}, 48, {0, 0, 0}},
                             {"GOAL", {240, 400}, 18, {166, 166, 166}}};
    for (const Expect& e : labels) {
        engine::Label* l = labelWithText(result, e.text);
        ASSERT_NE(l, nullptr) << e.text;
        EXPECT_EQ(l->position(), e.at) << e.text;
        EXPECT_EQ(l->getFontSize(), e.size) << e.text;
        EXPECT_EQ(l->color(), e.color) << e.text;
    }
    auto sprites = findAll<engine::Sprite>(result);
    EXPECT_EQ(sprites[0]->frameName(), "bg.png");
    EXPECT_EQ(sprites[2]->frameName(), "score_board_circle.png");
    EXPECT_EQ(sprites[2]->position(), Vec2(240, 450));
    EXPECT_FALSE(hasButtons());
    EXPECT_EQ(labelWithText(result, "NEW !"), nullptr) << "no new best score, no new-record line";
}

TEST_F(Result, ANewBestScoreBlinksInThreeColours) {
    finishMatch(30, 30, true);
    engine::Label* record = labelWithText(layer(), "NEW !");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->position(), Vec2(240, 562));
    EXPECT_EQ(record->getFontSize(), 24);
    EXPECT_EQ(record->color(), engine::Color3B(0, 0, 255));
    // 0.1 s to each colour in turn, forever.
    const engine::Color3B cycle[] = {{255, 0, 255}, {255, 255, 0}, {128, 128, 128}};
    // Six changes run through the list twice. Blue is just the starting colour and does not
    // return: after 24 frames, index 3 % 3 = 0 gives the first entry again.
    for (int round = 0; round < 6; ++round) {
        step(6);
        EXPECT_EQ(record->color(), cycle[round % 3]) << "after " << (round + 1) * 6 << " frames";
    }
}

// The number climbs in whole steps from 0, never past the score, and ends on it; the
// buttons come when the 1.5 s are over, and not before.
TEST_F(Result, TheScoreCountsUpToTheScoreInOneAndAHalfSeconds) {
    for (int score : {0, 57}) {
        SCOPED_TRACE(score);
        restart();
        resetGameData();
        // The log belongs to the fixture and survives a restart, so leftovers of the previous
        // round go first.
        takeLog();
        finishMatch(score, score, false);
        EXPECT_EQ(takeLog(), (Log{"host showIntersAdJNI", "scene Scene_Result"}));
        std::vector<int> shown;
        int buttonsAt = -1;
        // The label is read before stepping, so index n holds what is visible n frames after
        // opening. The 30 extra frames show that the number stays put at the end.
        for (int frame = 0; frame < kCountUpFrames + 30; ++frame) {
            shown.push_back(std::stoi(scoreLabel()->getString()));
            if (buttonsAt < 0 && hasButtons()) buttonsAt = frame;
            step();
        }
        EXPECT_EQ(buttonsAt, kCountUpFrames);
        EXPECT_EQ(shown.back(), score);
        for (size_t i = 1; i < shown.size(); ++i) {
            EXPECT_LE(shown[i - 1], shown[i]);
            EXPECT_LE(shown[i], score);
        }
        if (score == 57) {
            // 57 x 89 / 90 is about 56.4, cut down to 56.
            EXPECT_EQ(shown[kCountUpFrames - 1], 56) << "the last frame before the end";
            EXPECT_EQ(shown[kCountUpFrames], 57);
            // unique drops adjacent repeats, which is enough because the values never fall. At 57
            // / 90, about 0.63 a frame, the climb is slow enough to show nearly all of the 58
            // numbers from 0 to 57.
            std::vector<int> distinct(shown.begin(), shown.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            EXPECT_GT(distinct.size(), 50u) << "intermediate values were skipped";
        } else {
            EXPECT_EQ(shown, std::vector<int>(shown.size(), 0));
        }
        EXPECT_EQ(layer()->getChildByTag(102), nullptr) << "the count-up node removed itself";
    }
}

// Each frame shows the count-up's height cut down to a whole number: score x frame / 90 in
// whole numbers, never rounded up. Scores prime to 90 keep every frame off an exact step.
TEST_F(Result, EachFrameOfTheCountUpShowsItsProgressTruncated) {
    for (int score : {7, 101}) {
        SCOPED_TRACE(score);
        restart();
        resetGameData();
        finishMatch(score, score, false);
        for (int frame = 0; frame <= kCountUpFrames; ++frame) {
            // Multiplying before dividing keeps the fraction until the cut: for 101 at frame 45,
            // 4545 / 90 gives 50, not 51. At frame 90 the division is exact and yields the score.
            EXPECT_EQ(std::stoi(scoreLabel()->getString()), score * frame / kCountUpFrames)
                << "frame " << frame;
            step();
        }
    }
}

TEST_F(Result, ButtonsAppearWithTheShareButtonSpringingUp) {
    finishMatch(5, 9, false);
    step(kCountUpFrames + 1);
    auto items = findAll<engine::MenuItemSprite>(layer());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(frameOf(items[0]), "btn_big.png");
    EXPECT_EQ(items[0]->position(), kRetry);
    EXPECT_NE(labelWithText(items[0], "RETRY"), nullptr);
    EXPECT_EQ(frameOf(items[1]), "btn_close.png");
    EXPECT_EQ(items[1]->position(), kClose);
    EXPECT_EQ(frameOf(items[2]), "btn_share.png");
    EXPECT_LT(items[2]->position().y, 170) << "it starts below and moves up";
    engine::Label* caption = labelWithText(items[2], "Share your score!");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->position(), Vec2(32, -30));
    // The overshoot happens during the movement and is gone at rest, so the peak is tracked along
    // the way.
    float highest = items[2]->position().y;
    for (int i = 0; i < kCountUpFrames; ++i) {
        step();
        highest = std::max(highest, items[2]->position().y);
    }
    EXPECT_EQ(items[2]->position(), kShare);
    EXPECT_GT(highest, 170) << "an elastic ease overshoots";
}

TEST_F(Result, RetryReplacesWithANewMatchSilentlyAndCloseClicksBackToTheTitle) {
    finishMatch(5, 9, false);
    // The second 90 frames let the share button settle at kShare, where the taps aim.
    step(kCountUpFrames + kCountUpFrames);
    takeLog();
    tap(kShare);
    tap(kShare);
    // The number after the host call is its argument, the score. Two taps give two calls: sharing
    // does not use the button up.
    EXPECT_EQ(takeLog(), (Log{"sound s_click.wav", "host openShareScoreJNI 5", "sound s_click.wav",
                              "host openShareScoreJNI 5"}));
    EXPECT_EQ(running(), "Scene_Result");
    tap(kRetry);
    EXPECT_EQ(takeLog(), (Log{"sound s_kickoff.wav", "scene Scene_Game"}));
    EXPECT_EQ(depth(), 1u);

    // A match is running now, so this goes through the replacing branch.
    finishMatch(6, 9, false);
    step(kCountUpFrames + 1);
    takeLog();
    tap(kClose);
    EXPECT_EQ(running(), "Scene_Title");
    EXPECT_EQ(depth(), 1u);
    // The first title of the installation signs in.
    EXPECT_EQ(takeLog(),
              (Log{"sound s_click.wav", "host gameServicesSignInJNI", "store firstAutoLogin=false",
                   "host showBannerAdJNI", "host hideMediumAdJNI", "scene Scene_Title"}));
}

// Leaving during the count-up: the buttons are never built, so the match does not count
// toward the review prompt.
TEST_F(Result, TheBackKeyDuringTheCountUpLeavesWithoutBuildingTheButtons) {
    // With 4 counted and a new best score, reaching the buttons would open the prompt, so its
    // absence below shows they were not built.
    g_Data.stageCount = 4;
    finishMatch(57, 57, true);
    step(30);
    takeLog();
    back();
    EXPECT_EQ(running(), "Scene_Title");
    EXPECT_EQ(takeLog().front(), "sound s_click.wav");
    // The title reloaded the stored count, 0: nothing was stored here.
    EXPECT_EQ(g_Data.stageCount, 0);
    EXPECT_FALSE(g_Data.reviewShown);
    step(kCountUpFrames);
    for (const std::string& line : takeLog())
        EXPECT_EQ(line.find("Scene_Review"), std::string::npos);
    // The fallback -1 tells a key never written from a stored 0.
    EXPECT_EQ(storedInt("QBstageCount", -1), -1);
}

// The key comes in the very frame the count-up would end: the result screen is still the
// running one in that frame, but it is leaving, and the buttons must not be built.
TEST_F(Result, TheBackKeyInTheLastFrameOfTheCountUpStillSkipsTheButtons) {
    // With 0 the engine first runs 89 frames, so the key arrives in frame 90, the one that would
    // end the count-up; 1 and 2 put it one and two frames earlier.
    for (int lastFrames : {2, 1, 0}) {
        SCOPED_TRACE(lastFrames);
        restart();
        resetGameData();
        engine_->store().setInt("QBstageCount", 0);
        finishMatch(57, 57, true);
        engine::Node* result = layer();
        step(kCountUpFrames - 1 - lastFrames);
        ASSERT_FALSE(hasButtons());
        // Queued by hand because back() steps two frames and would run past the frame examined
        // here.
        engine_->queueKeyReleased(engine::KeyCode::Back);
        step();
        // The replacement takes effect in the next frame, so this layer is still alive here; it
        // must not be touched after the following step.
        EXPECT_TRUE(findAll<engine::Menu>(result).empty()) << "the leaving screen built buttons";
        step();
        EXPECT_EQ(running(), "Scene_Title");
        EXPECT_EQ(depth(), 1u);
        EXPECT_EQ(g_Data.stageCount, 0) << "the leaving screen counted the match";
    }
}

TEST_F(Result, TheBackKeyAfterTheCountUpClicksBackToTheTitle) {
    finishMatch(3, 3, false);
    step(kCountUpFrames + 1);
    takeLog();
    back();
    EXPECT_EQ(running(), "Scene_Title");
    EXPECT_EQ(takeLog().front(), "sound s_click.wav");
}

// The review rule applied when the buttons appear, from every state that matters.
TEST_F(Result, TheReviewPromptOpensOnANewBestAfterMoreThanFourMatches) {
    struct Case {
        bool reviewShown;
        int stageCount;
        bool newBest;
        int stageCountAfter;
        bool prompt;
    };
    // Starting from 3 the count becomes 4, which is not more than four, and nothing opens; from 4
    // it becomes 5, opens the prompt and falls to 0. Without a new best score it just goes on, 9
    // to 10. Once the prompt was shown, the count stands still.
    const Case cases[] = {
        {false, 0, true, 1, false},  {false, 3, true, 4, false},   {false, 4, true, 0, true},
        {false, 4, false, 5, false}, {false, 9, false, 10, false}, {false, 9, true, 0, true},
        {true, 4, true, 4, false},   {true, 9, true, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.reviewShown << " " << c.stageCount << " " << c.newBest);
        restart();
        resetGameData();
        engine_->store().setBool("QBreviewShown", c.reviewShown);
        g_Data.reviewShown = c.reviewShown;
        g_Data.stageCount = c.stageCount;
        finishMatch(8, 8, c.newBest);
        // Drops the flag write made above and the entries of the opening screen.
        takeLog();
        step(kCountUpFrames + 1);
        EXPECT_EQ(g_Data.stageCount, c.stageCountAfter);
        if (c.prompt) {
            // The flag is stored before the prompt runs, so it is kept whatever the player does
            // there.
            EXPECT_EQ(takeLog(), (Log{"store QBreviewShown=true", "store QBstageCount=0",
                                      "scene Scene_Review"}));
            EXPECT_EQ(depth(), 2u);
            EXPECT_TRUE(g_Data.reviewShown);
            EXPECT_TRUE(storedBool("QBreviewShown", false));
            EXPECT_EQ(storedInt("QBstageCount", -1), 0);
        } else {
            EXPECT_EQ(takeLog(), Log{});
            EXPECT_EQ(running(), "Scene_Result");
            EXPECT_EQ(g_Data.reviewShown, c.reviewShown);
        }
    }
}

}  // namespace
