/*
 * Drives the pause screen of a running match on a headless engine and checks its layout, its four
 * buttons and the back key. The fixture enters a match from the title, remembers that scene and
 * pauses it; the tests then tap world coordinates and compare the ordered log of sounds, host
 * calls, store writes and scene changes. Opening the pause screen empties that log before and
 * after, so an exact comparison in a test covers just what the test did itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Label.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "match/Scene_Game.h"
#include "screens/Scene_Pause.h"
#include "state/GameData.h"
#include "tests/game/screens/ScreenFixture.h"

using namespace screens_test;
using engine::Vec2;
using Log = std::vector<std::string>;

namespace {

constexpr Vec2 kPauseButton{50, 50};
constexpr Vec2 kSound{240, 480}, kExit{240, 400}, kContinue{240, 320}, kClose{380, 550};

// From the title into a match, then its pause button.
class Pause : public ScreenFixture {
  protected:
    void SetUp() override {
        startAtTitle();
        tap({240, 255});
        ASSERT_EQ(running(), "Scene_Game");
        // Taken before pausing, because the pause screen then becomes the running scene. The
        // pointer owns nothing and serves for identity checks.
        match_ = engine_->director().runningScene();
        pauseTheMatch();
    }
    // Leaves the log empty and the pause screen on top. The expected entries follow the sound
    // setting: with sound off the click is missing and the scene change stands alone.
    void pauseTheMatch() {
        takeLog();
        tap(kPauseButton);
        ASSERT_EQ(running(), "Scene_Pause");
        const Log clicked{"sound s_click.wav", "scene Scene_Pause"}, silent{"scene Scene_Pause"};
        EXPECT_EQ(takeLog(), g_Data.soundOn ? clicked : silent);
    }
    engine::Scene* match_ = nullptr;
};

TEST_F(Pause, ShowsItsHeadingBoardAndFourButtons) {
    EXPECT_EQ(depth(), 2u);
    engine::Node* pause = layer();
    // The indices below depend on the order in which the screen holds its children: background,
    // board, heading, menu.
    auto kids = pause->children();
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(kids[0])->frameName(), "bg.png");
    auto* board = dynamic_cast<engine::Sprite*>(kids[1]);
    EXPECT_EQ(board->contentSize(), engine::Size(338, 338));
    EXPECT_EQ(board->anchorPoint(), Vec2(0.5f, 0));
    // Anchored at its bottom centre, the 338-high board spans y 240 to 578: the heading at 640
    // lies above it, the close button at 550 inside.
    EXPECT_EQ(board->position(), Vec2(240, 240));
    EXPECT_EQ(board->opacity(), 64);
    auto* heading = dynamic_cast<engine::Label*>(kids[2]);
    EXPECT_EQ(heading->getString(), "PAUSE");
    EXPECT_EQ(heading->getFontSize(), 48);
    EXPECT_EQ(heading->position(), Vec2(240, 640));

    struct Button {
        Vec2 at;
        const char* frame;
        const char* icon;
        const char* caption;
    };
    const Button expected[] = {{kSound, "btn_big.png", "icon_sound.png", "SOUND"},
                               {kExit, "btn_big.png", "icon_exit.png", "EXIT"},
                               {kContinue, "btn_big.png", "icon_start.png", "CONTINUE"},
                               {kClose, "btn_close.png", nullptr, nullptr}};
    auto items = findAll<engine::MenuItemSprite>(kids[3]);
    ASSERT_EQ(items.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Button& b = expected[i];
        EXPECT_EQ(buttonAt(pause, b.at), items[i]);
        EXPECT_EQ(frameOf(items[i]), b.frame);
        if (!b.icon) continue;
        auto sprites = findAll<engine::Sprite>(items[i]);
        ASSERT_EQ(sprites.size(), 3u);
        // The button's two images come first, which makes the icon the third sprite.
        EXPECT_EQ(sprites[2]->frameName(), b.icon);
        EXPECT_EQ(sprites[2]->position(), Vec2(40, 40));
        auto* caption = labelWithText(items[i], b.caption);
        ASSERT_NE(caption, nullptr) << b.caption;
        EXPECT_EQ(caption->position(), Vec2(246, 40));
        EXPECT_EQ(caption->anchorPoint(), Vec2(1, 0.5f));
    }
    EXPECT_EQ(childFrame(items[0], 101), "icon_sound.png");
}

// Continue, close and the back key: a click, then the match runs again, the same one.
TEST_F(Pause, ContinueCloseAndBackKeyClickAndUncoverTheMatch) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        if (way == 0) tap(kContinue);
        if (way == 1) tap(kClose);
        if (way == 2) back();
        EXPECT_EQ(takeLog(), (Log{"sound s_click.wav", "scene Scene_Game"}));
        EXPECT_EQ(engine_->director().runningScene(), match_);
        EXPECT_EQ(depth(), 1u);
        // Covers the match again for the next way out and empties the log.
        pauseTheMatch();
    }
}

TEST_F(Pause, SoundButtonIsSilentGoingOffAndClicksComingOn) {
    tap(kSound);
    EXPECT_FALSE(g_Data.soundOn);
    EXPECT_EQ(takeLog(), (Log{"store QBsound=false"}));
    EXPECT_EQ(childFrame(buttonAt(layer(), kSound), 101), "icon_sound_off.png");
    EXPECT_EQ(findAll<engine::Sprite>(buttonAt(layer(), kSound))[2]->position(), Vec2(40, 40));
    EXPECT_EQ(running(), "Scene_Pause");
    // A new pause screen shows the setting.
    back();
    takeLog();
    pauseTheMatch();
    EXPECT_EQ(childFrame(buttonAt(layer(), kSound), 101), "icon_sound_off.png");
    tap(kSound);
    // The order matters: the setting is switched on before the click is played, so this click is
    // heard.
    EXPECT_EQ(takeLog(), (Log{"store QBsound=true", "sound s_click.wav"}));
    EXPECT_EQ(childFrame(buttonAt(layer(), kSound), 101), "icon_sound.png");
    // The fallback false makes a missing key fail.
    EXPECT_TRUE(storedBool("QBsound", false));
}

// The setting applies to the match at once.
TEST_F(Pause, TheMatchFollowsTheSoundSetChangedOnThePauseScreen) {
    tap(kSound);
    tap(kContinue);
    EXPECT_EQ(takeLog(), (Log{"store QBsound=false", "scene Scene_Game"}));
    tap({240, 500});  // aim and shoot
    ASSERT_TRUE(dynamic_cast<Scene_Game*>(layer())->ballsInPlay());
    step(60);
    // With a start position of 0, rfind can match just at the beginning of the line, so this tests
    // for the prefix.
    for (const std::string& line : takeLog())
        EXPECT_EQ(line.rfind("sound ", 0), std::string::npos) << "with sound off: " << line;

    tap(kPauseButton);
    tap(kSound);
    tap(kContinue);
    // Drops the entries of the pause visit, so the kick found below was played after the return to
    // the match.
    takeLog();
    step(300);  // the volley comes back
    tap({240, 500});
    const Log log = takeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "sound s_kick.wav"), log.end());
}

// The exit button leaves the match with the pause screen: the title is alone on the stack,
// however many matches were left this way.
TEST_F(Pause, ExitClicksAndLeavesTheMatchForTheTitleAlone) {
    // Were the match left beneath the title, the depth would grow from round to round. match_
    // keeps pointing at the first match and is not used here.
    for (int exit = 0; exit < 5; ++exit) {
        SCOPED_TRACE(exit);
        tap(kExit);
        EXPECT_EQ(takeLog(), (Log{"sound s_click.wav", "host showBannerAdJNI",
                                  "host hideMediumAdJNI", "scene Scene_Title"}));
        EXPECT_EQ(running(), "Scene_Title");
        EXPECT_EQ(depth(), 1u);
        tap({240, 255});
        ASSERT_EQ(running(), "Scene_Game");
        EXPECT_EQ(depth(), 1u);
        pauseTheMatch();
        EXPECT_EQ(depth(), 2u);
    }
}

}  // namespace
