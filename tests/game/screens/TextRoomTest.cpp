// Every text of the screens around the match, and the match's own, stays in its room in all
// fourteen languages: inside the screen less 10 points a side, a panel's text inside the
// panel less 10 a side, a big button's caption right of its icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Label.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"
#include "screens/Scene_Result.h"
#include "screens/Scene_Review.h"
#include "state/GameData.h"
#include "tests/game/screens/ScreenFixture.h"
#include "text/GAME_INFO_TEXT.h"

using namespace screens_test;

namespace {

struct Box {
    float minX, minY, maxX, maxY;
    bool holds(engine::Vec2 p) const {
        return p.x > minX && p.x < maxX && p.y > minY && p.y < maxY;
    }
};

// Where a node's content box lies on the screen.
Box onScreen(const engine::Node& node) {
    const engine::Affine m = node.nodeToWorldTransform();
    const engine::Size s = node.contentSize();
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (engine::Vec2 corner :
         {engine::Vec2{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}}) {
        const engine::Vec2 p = m.apply(corner);
        box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x),
               std::max(box.maxY, p.y)};
    }
    return box;
}

class TextRoom : public ScreenFixture {
  protected:
    // Every label of the running screen in its room; those centred on the screen's panel
    // inside the panel.
    void checkScreen(const std::string& screen, Box panel = {0, 0, 0, 0}) {
        SCOPED_TRACE(screen);
        ASSERT_EQ(running(), screen);
        constexpr float kSlack = 0.01f;
        for (engine::Label* label : findAll<engine::Label>(layer())) {
            // The version sits in the screen's corner on purpose.
            if (label->getString().starts_with("ver ")) continue;
            SCOPED_TRACE(label->getString());
            const Box b = onScreen(*label);
            EXPECT_GE(b.minX, 10 - kSlack);
            EXPECT_LE(b.maxX, 470 + kSlack);
            if (panel.holds({(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2})) {
                EXPECT_GE(b.minX, panel.minX + 10 - kSlack);
                EXPECT_LE(b.maxX, panel.maxX - 10 + kSlack);
            }
        }
        // A caption beside an icon starts right of it.
        for (engine::MenuItemSprite* item : findAll<engine::MenuItemSprite>(layer())) {
            auto sprites = findAll<engine::Sprite>(item);
            auto labels = findAll<engine::Label>(item);
            if (sprites.size() < 3 || labels.empty()) continue;
            EXPECT_GE(onScreen(*labels.front()).minX, onScreen(*sprites[2]).maxX)
                << labels.front()->getString();
        }
    }
};

TEST_F(TextRoom, EveryTextFitsItsRoomInEveryLanguage) {
    // The 338-point boards of the pause and result screens, and the review prompt's panel.
    const Box board{71, 240, 409, 578}, prompt{71, 190, 409, 528};
    for (int language = 0; language < GAME_INFO_TEXT::kLanguageCount; ++language) {
        SCOPED_TRACE(GAME_INFO_TEXT::languageName(language));
        restart(false);
        resetGameData(language);
        startAtTitle();
        checkScreen("Scene_Title");
        back();
        checkScreen("Scene_Quit");

        tap({166, 260});  // no: back to the title
        tap({240, 255});  // start
        ASSERT_EQ(running(), "Scene_Game");
        step(25);  // KICK OFF holds in the middle
        checkScreen("Scene_Game");
        tap({50, 50});
        checkScreen("Scene_Pause", board);

        g_Data.score = 123;
        g_Data.bestScore = 123;
        g_Data.newBestScore = true;
        engine_->director().replaceScene(Scene_Result::createScene());
        step(Scene_Result::kCountUpSeconds * 60 + 2);
        checkScreen("Scene_Result", board);
        engine_->director().pushScene(Scene_Review::createScene());
        step();
        checkScreen("Scene_Review", prompt);
    }
}

}  // namespace
