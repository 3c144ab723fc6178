/*
 * Drives the title screen through the shared fixture: each test starts the title, then taps fixed
 * points, sends host reports or presses back, and compares the node tree, the stored values and
 * the log with what is expected. The log gathers sounds, store writes, host calls and scene
 * changes in the order they happen, and takeLog empties it, so a call just before an action
 * narrows the next comparison to that action. Host reports show on the buttons only after a
 * further frame, which is why the order of report, step and check matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "host/HostEntryPoints.h"
#include "screens/Scene_Title.h"
#include "state/GameData.h"
#include "tests/game/screens/ScreenFixture.h"

using namespace screens_test;
using engine::Vec2;
using Log = std::vector<std::string>;

namespace {

// Screen points, used both to tap a button and to look it up with buttonAt, so a button that moves
// needs its new place here only.
constexpr Vec2 kStart{240, 255}, kMoreGames{100, 50}, kBoard{220, 50}, kAchievements{290, 50},
    kSignIn{360, 50}, kShare{430, 50}, kSound{365, 640}, kLanguage{435, 640};

class Title : public ScreenFixture {};

// The atlas frame of every sprite directly on the title layer, in draw order.
std::vector<std::string> layerFrames(engine::Node* layer) {
    std::vector<std::string> out;
    // Only direct children count: the cast drops the version label and the buttons' container, and
    // sprites inside buttons are never reached.
    for (engine::Node* n : layer->children())
        if (auto* s = dynamic_cast<engine::Sprite*>(n)) out.push_back(s->frameName());
    return out;
}

TEST_F(Title, BuildsItsNodesAndEightButtonsInPlace) {
    startAtTitle();
    ASSERT_EQ(running(), "Scene_Title");
    engine::Node* title = layer();
    // English (the host's language, nothing stored): no rating mark.
    EXPECT_EQ(layerFrames(title), (std::vector<std::string>{"bg.png", "icon_ball.png"}));
    auto kids = title->children();
    // The checks below index these four: background, ball, version label and the container of the
    // buttons. The assertion stops the test before a shorter list could be read past its end.
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids[0]->position(), Vec2(240, 400));
    EXPECT_EQ(kids[1]->position(), Vec2(48, 640));
    auto* version = dynamic_cast<engine::Label*>(kids[2]);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getString(), "ver 1.0.5");
    // Anchored at its bottom right corner and placed at (480, 0), the label ends at the edge of
    // the 480-point wide screen and grows leftwards as its text gets longer.
    EXPECT_EQ(version->anchorPoint(), Vec2(1, 0));
    EXPECT_EQ(version->position(), Vec2(480, 0));
    EXPECT_EQ(version->getFontSize(), 12);
    EXPECT_EQ(version->color(), engine::Color3B(0, 0, 0));

    // The ball turns once in 10 s.
    const float before = kids[1]->rotation();
    // 300 frames at 60 a second are 5 s, half of the 10 s turn, hence 180 degrees with one degree
    // of tolerance.
    step(300);
    EXPECT_NEAR(kids[1]->rotation() - before, 180, 1);

    engine::Node* buttons = kids[3];
    EXPECT_EQ(texts(buttons), (std::vector<std::string>{"QUOBALT", "ZORVEN", "START"}));
    auto* first = labelWithText(buttons, "QUOBALT");
    EXPECT_EQ(first->position(), Vec2(88, 633));
    // The first name stands on y 633 by its bottom left corner, while the second hangs from y 640
    // by its top left one, so a change of font size makes them grow away from each other.
    EXPECT_EQ(first->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(first->getFontSize(), 32);
    auto* second = labelWithText(buttons, "ZORVEN");
    EXPECT_EQ(second->position(), Vec2(88, 640));
    EXPECT_EQ(second->anchorPoint(), Vec2(0, 1));
    EXPECT_EQ(second->color(), engine::Color3B(255, 255, 255));

    struct Button {
        Vec2 at;
        const char* frame;
    };
    const Button expected[] = {{kStart, "btn_big.png"},   {kMoreGames, "btn_moregame_s.png"},
                               {kBoard, "btn_board.png"}, {kAchievements, "btn_achive.png"},
                               {kSignIn, "btn_in.png"},   {kShare, "btn_share.png"},
                               {kSound, "btn_small.png"}, {kLanguage, "btn_small.png"}};
    auto items = findAll<engine::MenuItemSprite>(buttons);
    ASSERT_EQ(items.size(), 8u);
    // The rows above follow the order of the items in the tree. Comparing the item found at a
    // point with the item at the same index checks place and order together; START has to be first
    // and the sound button seventh for the lookups after the loop.
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(buttonAt(buttons, expected[i].at), items[i]) << "button " << i;
        EXPECT_EQ(frameOf(items[i]), expected[i].frame);
        // The pressed image is tinted grey: 166 of 255 in each channel, about 65 percent
        // brightness.
        EXPECT_EQ(items[i]->selectedImage()->color(), engine::Color3B(166, 166, 166));
    }
    EXPECT_EQ(childFrame(items[6], 101), "icon_sound.png");
    auto* startLabel = labelWithText(items[0], "START");
    EXPECT_EQ(startLabel->position(), Vec2(246, 40));
    // The right edge of the caption is fixed at x 246 within the button, so a longer word extends
    // to the left.
    EXPECT_EQ(startLabel->anchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(startLabel->getFontSize(), 26);
}

TEST_F(Title, KoreanShowsTheRatingMark) {
    // Language 0 is the Korean one. The mark takes index 2 among the children, so the buttons are
    // reached with back() instead of a fixed index.
    resetGameData(0);
    startAtTitle();
    EXPECT_EQ(layerFrames(layer()),
              (std::vector<std::string>{"bg.png", "icon_ball.png", "mark_rate(64x76).png"}));
    EXPECT_EQ(layer()->children()[2]->position(), Vec2(420, 560));
    EXPECT_EQ(texts(layer()->children().back()),
              (std::vector<std::string>{"QUOBALT", "ZORVEN", "시작"}));
}

// Creation in order: the log line, the stored settings, the first sign-in, the ads.
TEST_F(Title, TheFirstTitleOfTheInstallationSignsInOnceAndEveryTitleShowsTheBanner) {
    startAtTitle();
    // The sign-in comes before its flag is stored as false, and both come before the ads. The
    // scene entry is last because the title does all this while it is being created.
    EXPECT_EQ(takeLog(),
              (Log{"host gameServicesSignInJNI", "store firstAutoLogin=false",
                   "host showBannerAdJNI", "host hideMediumAdJNI", "scene Scene_Title"}));
    EXPECT_FALSE(g_Data.firstAutoLogin);

    // Another title in the same run, and one after the next start of the app.
    engine_->director().replaceScene(Scene_Title::createScene());
    step();
    EXPECT_EQ(takeLog(),
              (Log{"host showBannerAdJNI", "host hideMediumAdJNI", "scene Scene_Title"}));
    // The global record is reset as well, so only the flag kept in the store can stop a second
    // sign-in here.
    restart();
    resetGameData();
    startAtTitle();
    EXPECT_EQ(takeLog(),
              (Log{"host showBannerAdJNI", "host hideMediumAdJNI", "scene Scene_Title"}));
    EXPECT_FALSE(g_Data.firstAutoLogin);
}

TEST_F(Title, LoadsTheStoredLanguageAndReviewCount) {
    // Both values are stored before the title starts, since it loads them while starting. The 9
    // put in memory differs from the stored 3, which proves that the load overwrites it.
    engine_->store().setInt("QBLang", 2);
    engine_->store().setInt("QBstageCount", 3);
    g_Data.stageCount = 9;
    startAtTitle();
    EXPECT_EQ(g_Data.language, 2) << "the stored language wins over the host's";
    EXPECT_EQ(g_Data.stageCount, 3);
    EXPECT_EQ(texts(layer()->children().back()),
              (std::vector<std::string>{"QUOBALT", "ZORVEN", "スタート"}));
}

TEST_F(Title, StartReplacesTheTitleWithANewMatchWithoutAClick) {
    startAtTitle();
    takeLog();
    tap(kStart);
    EXPECT_EQ(running(), "Scene_Game");
    // A depth of 1 means the title was replaced: no title waits under the match to return to.
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(takeLog(), (Log{"sound s_kickoff.wav", "scene Scene_Game"}));
}

// Each click comes before the host call it leads to; the title stays.
TEST_F(Title, HostButtonsClickThenCallTheHost) {
    struct Case {
        Vec2 at;
        const char* call;
    };
    const Case cases[] = {{kMoreGames, "host gotoMoregameJNI"},
                          {kBoard, "host showLeaderboardJNI"},
                          {kAchievements, "host showAchievementJNI"},
                          {kSignIn, "host gameServicesSignInJNI"},
                          {kShare, "host openShareViaJNI"}};
    startAtTitle();
    takeLog();
    for (const Case& c : cases) {
        tap(c.at);
        EXPECT_EQ(takeLog(), (Log{"sound s_click.wav", c.call}));
        EXPECT_EQ(running(), "Scene_Title");
    }
    // With sound off the buttons work the same, silently.
    g_Data.soundOn = false;
    tap(kShare);
    EXPECT_EQ(takeLog(), (Log{"host openShareViaJNI"}));
}

TEST_F(Title, SignInButtonFollowsTheHostsReportNotThePress) {
    startAtTitle();
    tap(kSignIn);
    EXPECT_EQ(frameOf(buttonAt(layer(), kSignIn)), "btn_in.png") << "changed before the report";
    // The report only leaves a request. The button keeps its old frame until the next step, which
    // rebuilds the buttons and clears refreshTitle.
    cppSetGPGSLoginOK(true);
    EXPECT_EQ(frameOf(buttonAt(layer(), kSignIn)), "btn_in.png");
    step();
    EXPECT_EQ(frameOf(buttonAt(layer(), kSignIn)), "btn_out.png");
    EXPECT_FALSE(g_Data.refreshTitle);
    takeLog();
    tap(kSignIn);
    EXPECT_EQ(takeLog(), (Log{"sound s_click.wav", "host gameServicesSignOutJNI"}));
    // The same state reported again still rebuilds, once.
    cppSetGPGSLoginOK(true);
    // Kept for its address alone; the rebuild may destroy this item, so it must not be
    // dereferenced after the step.
    engine::MenuItemSprite* before = buttonAt(layer(), kSignIn);
    step();
    EXPECT_NE(buttonAt(layer(), kSignIn), before);
    EXPECT_EQ(frameOf(buttonAt(layer(), kSignIn)), "btn_out.png");
    EXPECT_EQ(layer()->childCount(), 4u) << "only the buttons are rebuilt";
}

// The host reports from its own thread while frames run. Whatever the interleaving, once the
// host is quiet the next frame shows its last report: the new state is never read before
// the request to rebuild, so no rebuild can show a stale one and then stop.
TEST_F(Title, ReportsFromAnotherThreadRebuildOnTheNextFrameAndNeverTear) {
    startAtTitle();
    // Twenty rounds of 500 reports each. The round number seeds the generator, so the values sent
    // are the same on every run and only the thread timing differs.
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> done{false};
        bool last = false;
        std::thread host([&] {
            std::mt19937 random(round);
            for (int i = 0; i < 500; ++i) {
                last = random() % 2;
                cppSetGPGSLoginOK(last);
            }
            done = true;
        });
        while (!done) step();
        // The loop can end with the last report still waiting for a frame, hence one more step.
        // Joining first also makes the plain bool last, written by the other thread, readable here
        // without a race.
        host.join();
        step();
        EXPECT_FALSE(g_Data.refreshTitle);
        EXPECT_EQ(frameOf(buttonAt(layer(), kSignIn)), last ? "btn_out.png" : "btn_in.png")
            << "round " << round;
    }
}

TEST_F(Title, SoundButtonIsSilentGoingOffAndClicksComingOn) {
    startAtTitle();
    takeLog();
    tap(kSound);
    EXPECT_FALSE(g_Data.soundOn);
    EXPECT_EQ(takeLog(), (Log{"store QBsound=false"}));
    EXPECT_EQ(childFrame(buttonAt(layer(), kSound), 101), "icon_sound_off.png");
    // The fallback is the opposite of the expected value, here and after the second tap, so a
    // missing key fails the check too.
    EXPECT_FALSE(storedBool("QBsound", true));
    tap(kSound);
    EXPECT_TRUE(g_Data.soundOn);
    // The new state is set and stored before the click is asked for. That order makes switching on
    // audible and switching off silent.
    EXPECT_EQ(takeLog(), (Log{"store QBsound=true", "sound s_click.wav"}));
    EXPECT_EQ(childFrame(buttonAt(layer(), kSound), 101), "icon_sound.png");
    EXPECT_TRUE(storedBool("QBsound", false));
    // A phone call silences the click, not the switch.
    g_Data.phoneCalled = true;
    tap(kSound);
    tap(kSound);
    EXPECT_EQ(takeLog(), (Log{"store QBsound=false", "store QBsound=true"}));
    // The stored value is what the next start reads, and the title shows it.
    tap(kSound);
    restart();
    resetGameData();
    // The reset put the default, sound on, back in memory, so the stored false is copied in by
    // hand before the title is built.
    g_Data.soundOn = storedBool("QBsound", true);
    startAtTitle();
    EXPECT_EQ(childFrame(buttonAt(layer(), kSound), 101), "icon_sound_off.png");
}

TEST_F(Title, BackKeyClicksAndReplacesTheTitleWithTheQuitConfirmation) {
    startAtTitle();
    takeLog();
    back();
    EXPECT_EQ(running(), "Scene_Quit");
    EXPECT_EQ(depth(), 1u);
    // The banner gives way to the medium ad while the quit scene is being created, so both host
    // calls precede the scene entry.
    EXPECT_EQ(takeLog(), (Log{"sound s_click.wav", "host hideBannerAdJNI", "host showMediumAdJNI",
                              "scene Scene_Quit"}));
}

}  // namespace
