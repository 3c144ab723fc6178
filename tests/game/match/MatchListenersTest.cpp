// The match's listeners belong to it: whatever comes after a match, or instead of it, none of
// them is left behind to call into a match that is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Layer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsContact.h"
#include "screens/Scene_Title.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using engine::TouchPhase;

namespace {

// Put in the match's layer: says when the layer has been freed with its children.
class FreedFlag : public engine::Node {
  public:
    explicit FreedFlag(bool& freed) : freed_(freed) {}
    ~FreedFlag() override { freed_ = true; }

  private:
    bool& freed_;
};

std::string running(MatchFixture& m) {
    return m.engine().director().runningScene()->children().front()->kindName();
}

// How many listeners `next` has when it follows no match.
size_t ownListeners(const std::function<std::unique_ptr<engine::Scene>()>& next) {
    MatchFixture alone(7, false);
    alone.engine().director().runWithScene(next());
    alone.step();
    return alone.engine().events().listenerCount();
}

struct Next {
    const char* name;
    std::function<std::unique_ptr<engine::Scene>()> make;
};

// The title takes over input, a plain scene does not, the new match of a retry does; each
// frees the old match at the next frame. Then only the next screen's own listeners are left,
// and a touch at the kick-off spot reaches no freed match (the sanitizer build would see the
// call): a new match takes it and shoots.
TEST(MatchListeners, WhateverFollowsAMatchNoneOfItsListenersStays) {
    const Next cases[] = {
        {"the title takes over input", [] { return Scene_Title::createScene(); }},
        {"a scene of nobody's that takes over nothing",
         [] {
             auto plain = engine::Scene::create();
             plain->addChild(engine::Layer::create());
             return plain;
         }},
        {"a retry: a new match in its place", [] { return Scene_Game::createScene(); }},
    };
    for (const Next& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t expected = ownListeners(c.make);
        MatchFixture m;
        bool freed = false;
        m.game->addChild(std::make_unique<FreedFlag>(freed));
        auto next = c.make();
        ASSERT_NE(next, nullptr);
        engine::Node* nextLayer = next->children().front();
        m.engine().director().replaceScene(std::move(next));
        m.step(2);
        ASSERT_TRUE(freed);
        ASSERT_EQ(m.engine().director().runningScene()->children().front(), nextLayer);
        EXPECT_EQ(m.engine().events().listenerCount(), expected);

        m.touch(TouchPhase::Began, 240, 400);
        m.touch(TouchPhase::Ended, 240, 400);
        m.step();
        engine::PhysicsContact nothing;
        EXPECT_TRUE(m.engine().events().dispatchContactBegin(nothing));
        if (auto* retry = dynamic_cast<Scene_Game*>(nextLayer)) {
            EXPECT_TRUE(retry->ballsInPlay());
        }
    }
}

// A match built and freed before the director took it (a failed start, a caller that changed
// its mind) registered nothing: the title that built it keeps every listener and still
// answers the back key, and nothing is left bound to the freed layer.
TEST(MatchListeners, AMatchNeverShownLeavesTheScreenThatBuiltItListening) {
    MatchFixture m(7, false);
    m.engine().director().runWithScene(Scene_Title::createScene());
    m.step();
    const size_t before = m.engine().events().listenerCount();

    bool freed = false;
    {
        auto match = Scene_Game::createScene();
        ASSERT_NE(match, nullptr);
        match->children().front()->addChild(std::make_unique<FreedFlag>(freed));
        EXPECT_EQ(m.engine().events().listenerCount(), before);
    }
    ASSERT_TRUE(freed);
    EXPECT_EQ(m.engine().events().listenerCount(), before);

    m.touch(TouchPhase::Began, 240, 400);
    m.touch(TouchPhase::Ended, 240, 400);
    m.engine().queueKeyReleased(engine::KeyCode::Back);
    m.step(2);
    EXPECT_EQ(running(m), "Scene_Quit");
}

}  // namespace
