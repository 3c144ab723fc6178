// Input meeting the scene stack: claims of a scene that stops running, and several events
// in one frame, each delivered on the stack the previous one left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

using Heard = std::vector<std::string>;

class InputAcrossScenesTest : public ::testing::Test {
  protected:
    Director& director() { return engine_->director(); }
    EventDispatcher& events() { return engine_->events(); }
    void step(int n = 1) { testing_support::stepFrames(*engine_, n); }

    // A scene whose layer carries a node-bound touch listener named `name`.
    std::unique_ptr<Scene> touchScene(const std::string& name, bool claims = true) {
        auto scene = Scene::create();
        Layer* layer = scene->addChild(Layer::create());
        auto l = std::make_unique<TouchListener>();
        l->onTouchBegan = [this, name, claims](const Touch&) {
            heard_.push_back(name + ".began");
            return claims;
        };
        l->onTouchEnded = [this, name](const Touch&) { heard_.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](const Touch& t) {
            heard_.push_back(name + ".cancelled@" + std::to_string(static_cast<int>(t.location.x)));
        };
        events().addWithNode(std::move(l), layer);
        return scene;
    }

    // A scene whose layer answers the back key with `onBack`.
    std::unique_ptr<Scene> keyScene(const std::string& name, std::function<void()> onBack) {
        auto scene = Scene::create();
        Layer* layer = scene->addChild(Layer::create());
        auto l = std::make_unique<KeyListener>();
        l->onKeyReleased = [this, name, onBack](KeyCode) {
            heard_.push_back(name);
            onBack();
        };
        events().addWithNode(std::move(l), layer);
        return scene;
    }

    // The match answers back with a pause screen, which answers back by closing itself.
    std::unique_ptr<Scene> pauseScene() {
        return keyScene("pause", [this] { director().popScene(); });
    }
    std::unique_ptr<Scene> matchScene() {
        return keyScene("match", [this] { director().pushScene(pauseScene()); });
    }

    std::unique_ptr<Engine> engine_ = testing_support::makeTestEngine();
    Heard heard_;
};

}  // namespace

TEST_F(InputAcrossScenesTest, AClaimIsCancelledWhenItsSceneStopsRunning) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"covered", [this] { director().pushScene(Scene::create()); }},
        {"popped", [this] { director().popScene(); }},
        {"replaced", [this] { director().replaceScene(Scene::create()); }},
        {"replaced through a fade",
         [this] { director().replaceSceneWithTileFade(Scene::create(), 0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        engine_ = testing_support::makeTestEngine();
        heard_.clear();
        director().runWithScene(Scene::create());
        director().pushScene(touchScene("menu"));
        // A fixed listener is not bound to a scene: it keeps its claim (touches reach the
        // match under the pause screen).
        auto fixed = std::make_unique<TouchListener>();
        fixed->onTouchBegan = [](const Touch&) { return true; };
        fixed->onTouchEnded = [this](const Touch&) { heard_.push_back("fixed.ended"); };
        events().addWithFixedPriority(std::move(fixed), 1);
        step();

        engine_->queueTouch(TouchPhase::Began, {3, {100, 100}});
        engine_->queueTouch(TouchPhase::Moved, {3, {120, 100}});
        step();
        c.change();
        step();
        EXPECT_EQ(heard_, (Heard{"menu.began", "menu.cancelled@120"}))
            << "cancelled in the frame its scene stopped running, where the touch last was";
        step(40);  // past the fade, which hears nothing
        engine_->queueTouch(TouchPhase::Ended, {3, {120, 100}});
        step();
        EXPECT_EQ(heard_, (Heard{"menu.began", "menu.cancelled@120", "fixed.ended"}));
    }
}

TEST_F(InputAcrossScenesTest, ACoveredClaimIsCancelledBeforeTheNextEventOfTheSameFrame) {
    director().runWithScene(touchScene("menu"));
    step();
    engine_->queueTouch(TouchPhase::Began, {0, {50, 50}});
    step();
    // The first event covers the scene; the release right after it in the same frame must
    // not reach the covered scene as an end.
    auto keys = std::make_unique<KeyListener>();
    keys->onKeyReleased = [this](KeyCode) { director().pushScene(touchScene("over", false)); };
    events().addWithFixedPriority(std::move(keys), 1);
    engine_->queueKeyReleased(KeyCode::Back);
    engine_->queueTouch(TouchPhase::Ended, {0, {50, 50}});
    engine_->queueTouch(TouchPhase::Began, {1, {60, 60}});
    step();
    EXPECT_EQ(heard_, (Heard{"menu.began", "menu.cancelled@50", "over.began"}));
}

TEST_F(InputAcrossScenesTest, AnIdThatBeginsAgainCancelsItsLostTouch) {
    director().runWithScene(touchScene("menu"));
    step();
    engine_->queueTouch(TouchPhase::Began, {7, {10, 10}});
    engine_->queueTouch(TouchPhase::Began, {7, {30, 30}});
    engine_->queueTouch(TouchPhase::Ended, {7, {30, 30}});
    step();
    EXPECT_EQ(heard_, (Heard{"menu.began", "menu.cancelled@10", "menu.began", "menu.ended"}));
}

TEST_F(InputAcrossScenesTest, EventsOfOneFrameEachSeeTheStackThePreviousOneLeft) {
    struct Case {
        const char* name;
        bool startOnPause;
        int backs;
        Heard heard;
        size_t depth;
    };
    const std::vector<Case> cases = {
        // Closes the pause screen, then the match opens a new one; the game goes on.
        {"two backs on the pause screen", true, 2, {"pause", "match"}, 2},
        // Opens the pause screen, which the second back closes: one pause screen at most.
        {"two backs on the match", false, 2, {"match", "pause"}, 1},
        {"three backs on the match", false, 3, {"match", "pause", "match"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        engine_ = testing_support::makeTestEngine();
        heard_.clear();
        director().runWithScene(matchScene());
        if (c.startOnPause) director().pushScene(pauseScene());
        step();
        for (int i = 0; i < c.backs; ++i) engine_->queueKeyReleased(KeyCode::Back);
        step();
        EXPECT_EQ(heard_, c.heard);
        EXPECT_EQ(director().stackDepth(), c.depth);
        EXPECT_FALSE(director().hasEnded());
        step();
        EXPECT_EQ(director().runningScene(), director().inputScene());
    }
}

TEST_F(InputAcrossScenesTest, NothingHearsTheRestOfAFrameOnceAnEventStartsAFade) {
    director().runWithScene(keyScene(
        "title", [this] { director().replaceSceneWithTileFade(keyScene("next", [] {}), 0.5f); }));
    auto fixed = std::make_unique<KeyListener>();
    fixed->onKeyReleased = [this](KeyCode) { heard_.push_back("fixed"); };
    events().addWithFixedPriority(std::move(fixed), 1);
    step();
    engine_->queueKeyReleased(KeyCode::Back);
    engine_->queueKeyReleased(KeyCode::Back);
    step();
    EXPECT_EQ(heard_, (Heard{"title", "fixed"}));
}
