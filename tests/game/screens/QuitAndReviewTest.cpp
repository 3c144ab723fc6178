/*
 * Checks the quit question and the review prompt, two small screens reached in different ways. The
 * quit fixture presses the back key on the title; the review fixture skips the match, writes a
 * qualifying result into g_Data and lets the result screen open the prompt by itself. Both empty
 * the log afterwards, so the tests compare what their own input causes: clicks, host calls and the
 * screen that runs next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Label.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"
#include "screens/Scene_Quit.h"
#include "screens/Scene_Result.h"
#include "state/GameData.h"
#include "tests/game/screens/ScreenFixture.h"

using namespace screens_test;
using engine::Vec2;
using Log = std::vector<std::string>;

namespace {

class Quit : public ScreenFixture {
  protected:
    void SetUp() override {
        startAtTitle();
        back();
        ASSERT_EQ(running(), "Scene_Quit");
        takeLog();
    }
};

TEST_F(Quit, AsksTheQuestionOverThreeButtons) {
    engine::Node* quit = layer();
    auto* question = labelWithText(quit, "QUIT GAME, ARE YOU SURE?");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->position(), Vec2(240, 346));
    EXPECT_EQ(question->getFontSize(), 24);
    EXPECT_EQ(question->color(), engine::Color3B(0, 0, 0));
    struct Button {
        Vec2 at;
        const char* frame;
        const char* icon;
    };
    // Listed in the order findAll meets them: no, yes, more games.
    const Button expected[] = {{{166, 260}, "btn_normal.png", "icon_close.png"},
                               {{314, 260}, "btn_normal.png", "icon_ok.png"},
                               {{240, 170}, "btn_moregame_b.png", nullptr}};
    auto items = findAll<engine::MenuItemSprite>(quit);
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Comparing pointers ties the position, the frame and the icon to the same button.
        EXPECT_EQ(buttonAt(quit, expected[i].at), items[i]);
        EXPECT_EQ(frameOf(items[i]), expected[i].frame);
        auto sprites = findAll<engine::Sprite>(items[i]);
        if (!expected[i].icon) {
            EXPECT_EQ(sprites.size(), 2u);  // its two images
            continue;
        }
        ASSERT_EQ(sprites.size(), 3u);
        EXPECT_EQ(sprites[2]->frameName(), expected[i].icon);
        EXPECT_EQ(sprites[2]->position(), Vec2(75, 40));
    }
}

TEST_F(Quit, MoreGamesClicksAndCallsTheHostEachTime) {
    // Repeated because the screen stays open: the button must keep working after the first call.
    for (int i = 0; i < 3; ++i) {
        tap({240, 170});
        EXPECT_EQ(takeLog(), (Log{"sound s_click.wav", "host gotoMoregameJNI"}));
        EXPECT_EQ(running(), "Scene_Quit");
    }
}

TEST_F(Quit, YesEndsTheAppWithoutAClickAndStoresNothing) {
    tap({314, 260});
    EXPECT_TRUE(engine_->director().hasEnded());
    // An empty log rules out a click, a store write and a scene change at once.
    EXPECT_EQ(takeLog(), Log{});
}

// No and the back key: the title again, which brings the banner back.
TEST_F(Quit, NoAndTheBackKeyReturnToTheTitleWithItsBanner) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key);
        if (key)
            back();
        else
            tap({166, 260});
        // No sign-in appears here, since SetUp already showed the first title of this
        // installation.
        EXPECT_EQ(takeLog(), (Log{"sound s_click.wav", "host showBannerAdJNI",
                                  "host hideMediumAdJNI", "scene Scene_Title"}));
        // From the title the back key opens the quit screen again for the second round.
        back();
        takeLog();
    }
}

// The fifth result in a row since the title, with a new best score: the prompt opens.
class Review : public ScreenFixture {
  protected:
    void SetUp() override {
        // Building the result's buttons adds one, so 4 becomes 5, which is more than four;
        // together with a new best score that opens the prompt.
        g_Data.stageCount = 4;
        g_Data.score = 21;
        g_Data.bestScore = 21;
        g_Data.newBestScore = true;
        start(Scene_Result::createScene());
        // Kept while the result screen still runs; the tests use it to prove that closing the
        // prompt uncovers this very scene, not a new one.
        result_ = engine_->director().runningScene();
        // The buttons are built after 90 of these frames and the pushed prompt takes over in the
        // next.
        step(91);
        ASSERT_EQ(running(), "Scene_Review");
        ASSERT_EQ(depth(), 2u);
        takeLog();
    }
    engine::Scene* result_ = nullptr;
};

TEST_F(Review, ShowsTheRequestOnAWhitePanelOverADimmedPitch) {
    engine::Node* review = layer();
    auto kids = review->children();
    ASSERT_EQ(kids.size(), 4u);
    auto* bg = dynamic_cast<engine::Sprite*>(kids[0]);
    EXPECT_EQ(bg->frameName(), "bg.png");
    EXPECT_EQ(bg->color(), engine::Color3B(175, 175, 175));
    auto* panel = dynamic_cast<engine::Sprite*>(kids[1]);
    EXPECT_EQ(panel->contentSize(), engine::Size(338, 338));
    // With its bottom centre at y 190 and a height of 338, the panel reaches up to 528 and so
    // takes in the message at 400 and both buttons.
    EXPECT_EQ(panel->position(), Vec2(240, 190));
    EXPECT_EQ(panel->anchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(panel->opacity(), 255);
    auto* message = dynamic_cast<engine::Label*>(kids[2]);
    EXPECT_EQ(message->getString(),
              "Please leave a review!\n \nYour review will help the developer\na lot!");
    EXPECT_EQ(message->getAlignment(), engine::TextAlignment::Center);
    EXPECT_EQ(message->position(), Vec2(240, 400));
    EXPECT_EQ(message->color(), engine::Color3B(0, 0, 0));
    auto items = findAll<engine::MenuItemSprite>(review);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(frameOf(items[0]), "btn_big.png");
    EXPECT_EQ(items[0]->position(), Vec2(240, 265));
    auto* caption = labelWithText(items[0], "REVIEW");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->position(), Vec2(140, 40));
    EXPECT_EQ(frameOf(items[1]), "btn_close.png");
    EXPECT_EQ(items[1]->position(), Vec2(380, 500));
}

TEST_F(Review, TheReviewButtonOpensTheStorePageSilentlyAndUncoversTheResult) {
    tap({240, 265});
    EXPECT_EQ(takeLog(), (Log{"host gotoReviewJNI", "scene Scene_Result"}));
    EXPECT_EQ(engine_->director().runningScene(), result_);
    EXPECT_EQ(depth(), 1u);
}

TEST_F(Review, CloseClicksAndTheResultButtonsWorkAgain) {
    tap({380, 500});
    EXPECT_EQ(takeLog(), (Log{"sound s_click.wav", "scene Scene_Result"}));
    EXPECT_EQ(engine_->director().runningScene(), result_);
    tap({380, 550});  // the result's close button
    EXPECT_EQ(running(), "Scene_Title");
}

// One press, heard by the prompt and by the result screen beneath: two clicks, the title.
TEST_F(Review, TheBackKeyClosesThePromptAndLeavesTheResultToo) {
    back();
    const Log log = takeLog();
    // Guards the two indexed reads below. Entries between the clicks and the last scene change are
    // left open.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "sound s_click.wav");
    EXPECT_EQ(log[1], "sound s_click.wav");
    EXPECT_EQ(log.back(), "scene Scene_Title");
    EXPECT_EQ(running(), "Scene_Title");
    EXPECT_EQ(depth(), 1u);
}

// Whatever the player chose, the prompt does not come back: not on the next result with a
// new best score, nor after the app starts again.
TEST_F(Review, NeverOpensAgain) {
    tap({380, 500});
    for (int match = 0; match < 3; ++match) {
        g_Data.newBestScore = true;
        // Well above four, so the shown flag alone holds the prompt back.
        g_Data.stageCount = 10;
        engine_->director().replaceScene(Scene_Result::createScene());
        // start() steps once itself but replaceScene does not, hence 92 frames rather than the 91
        // of SetUp.
        step(92);
        EXPECT_EQ(running(), "Scene_Result");
        EXPECT_EQ(g_Data.stageCount, 10) << "not counted once the prompt was shown";
    }
    restart();
    resetGameData();
    // resetGameData cleared the flag. Reading it back proves that it was stored, since the
    // fallback false would let the prompt open.
    g_Data.reviewShown = storedBool("QBreviewShown", false);
    g_Data.stageCount = 10;
    g_Data.newBestScore = true;
    start(Scene_Result::createScene());
    step(92);
    EXPECT_EQ(running(), "Scene_Result");
}

}  // namespace
