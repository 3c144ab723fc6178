/*
 * Sends touches through the engine's queue to a menu with one button and checks who hears them.
 * The fixture's scene and its fixed listener write to one list, so a single comparison shows both
 * what was delivered and what the menu kept to itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

std::unique_ptr<Sprite> box(float w, float h) {
    auto s = Sprite::create();
    s->setTextureRect({0, 0, w, h});
    return s;
}

// A screen with one 100 x 50 button centred at (240, 400) and a fixed-priority touch listener
// beneath it, as the match has.
class MenuTest : public ::testing::Test {
  protected:
    MenuTest() {
        auto scene = Scene::create();
        Layer* layer = scene->addChild(Layer::create());
        Menu* menu = layer->addChild(Menu::create(), 1);
        // The callback reads item_ through the fixture when it fires, by which time addItem's
        // result has been stored.
        item_ =
            menu->addItem(MenuItemSprite::create(box(100, 50), box(100, 50), [this](Node* sender) {
                heard_.push_back(sender == item_ ? "button" : "wrong sender");
            }));
        item_->setPosition({240, 400});
        auto field = std::make_unique<TouchListener>();
        field->onTouchBegan = [this](const Touch&) {
            heard_.push_back("field.began");
            return true;
        };
        field->onTouchEnded = [this](const Touch&) { heard_.push_back("field.ended"); };
        engine_->events().addWithFixedPriority(std::move(field), 1);
        engine_->director().runWithScene(std::move(scene));
        testing_support::stepFrames(*engine_, 1);
    }

    // Id 0 throughout makes successive calls phases of one gesture, and the frame stepped here
    // delivers each before the caller checks anything.
    void touch(TouchPhase phase, float x, float y) {
        engine_->queueTouch(phase, {0, {x, y}});
        testing_support::stepFrames(*engine_, 1);
    }

    std::unique_ptr<Engine> engine_ = testing_support::makeTestEngine();
    MenuItemSprite* item_ = nullptr;
    std::vector<std::string> heard_;
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(MenuTest, PressAndReleaseOnTheButtonFiresItAndNothingBeneath) {
    // The button covers x 190 to 290 and y 375 to 425, so press and release are both inside though
    // 80 points apart.
    touch(TouchPhase::Began, 200, 410);
    EXPECT_TRUE(item_->isSelected());
    EXPECT_FALSE(item_->normalImage()->isVisible());
    touch(TouchPhase::Ended, 280, 390);
    EXPECT_FALSE(item_->isSelected());
    EXPECT_EQ(heard_, (Heard{"button"}));
}

TEST_F(MenuTest, ReleaseOutsideTheButtonDoesNotFire) {
    touch(TouchPhase::Began, 240, 400);
    // y 500 is above the button's top edge at 425. The menu claimed the touch at its start, so the
    // field hears nothing even of a release outside.
    touch(TouchPhase::Moved, 240, 500);
    EXPECT_FALSE(item_->isSelected()) << "shown pressed after leaving it";
    touch(TouchPhase::Ended, 240, 500);
    EXPECT_EQ(heard_, Heard{});
}

TEST_F(MenuTest, TouchBesideTheButtonGoesToTheFieldListener) {
    touch(TouchPhase::Began, 100, 100);
    // The release is over the button, but the field claimed this touch when it began.
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_EQ(heard_, (Heard{"field.began", "field.ended"}));
}

TEST_F(MenuTest, RemoveEveryListenerSilencesMenusToo) {
    engine_->events().removeAll();
    touch(TouchPhase::Began, 240, 400);
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_EQ(heard_, Heard{});
}

TEST_F(MenuTest, DisabledOrHiddenButtonsTakeNoTouch) {
    item_->setEnabled(false);
    touch(TouchPhase::Began, 240, 400);
    touch(TouchPhase::Ended, 240, 400);
    // Enabled again before hiding, so that each state is tested alone.
    item_->setEnabled(true);
    item_->setVisible(false);
    touch(TouchPhase::Began, 240, 400);
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_EQ(heard_, (Heard{"field.began", "field.ended", "field.began", "field.ended"}));
}

TEST_F(MenuTest, AButtonHeldWhileItsSceneIsCoveredWorksAgainWhenUncovered) {
    touch(TouchPhase::Began, 240, 400);
    engine_->director().pushScene(Scene::create());
    // The release comes while the button's scene is covered, so it must neither fire nor reach the
    // field.
    touch(TouchPhase::Ended, 240, 400);
    engine_->director().popScene();
    testing_support::stepFrames(*engine_, 1);
    EXPECT_FALSE(item_->isSelected()) << "left shown pressed";
    EXPECT_EQ(heard_, Heard{}) << "a covered button fired";

    // A second full tap shows that the menu no longer holds the interrupted touch.
    touch(TouchPhase::Began, 240, 400);
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_EQ(heard_, (Heard{"button"})) << "the menu refuses taps";
}
