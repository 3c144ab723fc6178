/*
 * Checks who hears an event, in what order, and when a listener goes away. The fixture runs a
 * scene with one layer, and its helpers add key and touch listeners that append their name to a
 * common list when called. The tests mostly dispatch events straight into the dispatcher and
 * compare that list with the expected sequence. Frames are stepped where a scene change or the
 * removal of a node has to take effect before the next event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsContact.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

class DispatchTest : public ::testing::Test {
  protected:
    DispatchTest() {
        auto scene = Scene::create();
        layer_ = scene->addChild(Layer::create());
        // The scene's ownership moves to the director but the scene itself stays where it is, so
        // layer_ remains valid. The frame stepped next makes the scene the running one, without
        // which listeners bound to its nodes would stay silent.
        engine_->director().runWithScene(std::move(scene));
        testing_support::stepFrames(*engine_, 1);
    }

    // With a node the listener is bound to it and priority is ignored; with nullptr it becomes a
    // fixed one of that priority. The dispatcher owns the listener and the caller gets a bare
    // pointer. A call is noted as name and key number, so Back reads as "name:6".
    KeyListener* addKey(const std::string& name, Node* node, int priority = 1) {
        auto l = std::make_unique<KeyListener>();
        l->onKeyReleased = [this, name](KeyCode k) {
            heard_.push_back(name + ":" + std::to_string(static_cast<int>(k)));
        };
        return node ? events().addWithNode(std::move(l), node)
                    : events().addWithFixedPriority(std::move(l), priority);
    }

    // claim is what onTouchBegan answers, and so decides whether this listener hears the moves and
    // the end of that touch. As in addKey(), priority counts only when node is null.
    TouchListener* addTouch(const std::string& name, Node* node, int priority, bool claim,
                            bool swallow) {
        auto l = std::make_unique<TouchListener>();
        l->swallowTouches = swallow;
        l->onTouchBegan = [this, name, claim](const Touch&) {
            heard_.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](const Touch&) { heard_.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](const Touch&) { heard_.push_back(name + ".ended"); };
        return node ? events().addWithNode(std::move(l), node)
                    : events().addWithFixedPriority(std::move(l), priority);
    }

    EventDispatcher& events() { return engine_->events(); }

    std::unique_ptr<Engine> engine_ = testing_support::makeTestEngine();
    Layer* layer_ = nullptr;
    std::vector<std::string> heard_;
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(DispatchTest, KeysReachNodeBoundListenersTopmostFirstThenFixedByPriority) {
    Node* below = layer_->addChild(Node::create(), 0);
    Node* above = layer_->addChild(Node::create(), 5);
    // Added in exactly the reverse of the expected order, so a dispatcher that merely kept the
    // order of adding would fail.
    addKey("fixed2", nullptr, 2);
    addKey("fixed1", nullptr, 1);
    addKey("below", below);
    addKey("above", above);
    events().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(heard_, (Heard{"above:6", "below:6", "fixed1:6", "fixed2:6"}));
}

TEST_F(DispatchTest, NodeBoundListenersAreSilentWhileTheirSceneIsCovered) {
    addKey("bound", layer_);
    addKey("fixed", nullptr);
    engine_->director().pushScene(Scene::create());
    testing_support::stepFrames(*engine_, 1);
    events().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(heard_, (Heard{"fixed:6"}));

    heard_.clear();
    // The bound listener was only silenced, not removed: it hears again once its scene is back,
    // without being added anew.
    engine_->director().popScene();
    testing_support::stepFrames(*engine_, 1);
    events().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(heard_, (Heard{"bound:6", "fixed:6"}));
}

TEST_F(DispatchTest, ListenerAddedDuringDispatchHearsOnlyTheNextEvent) {
    auto first = std::make_unique<KeyListener>();
    // The callback drops its own listener while it is running and then still uses the captured
    // this, so the dispatcher has to keep the listener alive until the call returns.
    first->onKeyReleased = [this](KeyCode) {
        heard_.push_back("first");
        // What a new screen does on creation: drop every listener and add its own.
        events().removeAll();
        addKey("late", nullptr, 1);
    };
    events().addWithFixedPriority(std::move(first), 1);
    addKey("second", nullptr, 2);

    events().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(heard_, (Heard{"first"})) << "a removed listener heard the same event";
    heard_.clear();
    events().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(heard_, (Heard{"late:6"}));
    EXPECT_EQ(events().listenerCount(), 1u);
}

TEST_F(DispatchTest, TouchGoesToClaimersAndStopsAtASwallowingOne) {
    // This listener would claim the touch too, but the bound one comes first and swallows it, so
    // not even the beginning gets here.
    addTouch("fixed", nullptr, 1, true, false);
    addTouch("bound", layer_, 0, true, true);
    events().dispatchTouch(TouchPhase::Began, {0, {10, 10}});
    events().dispatchTouch(TouchPhase::Moved, {0, {12, 10}});
    events().dispatchTouch(TouchPhase::Ended, {0, {12, 10}});
    EXPECT_EQ(heard_, (Heard{"bound.began", "bound.moved", "bound.ended"}));
}

TEST_F(DispatchTest, UnclaimedTouchGoesOnAndOnlyClaimersHearItsEnd) {
    // Swallowing takes effect only together with a claim: this listener asks for it but answers
    // no, so the touch goes on. fixed1 claims without swallowing, which lets fixed2 hear the
    // beginning as well.
    addTouch("bound", layer_, 0, false, true);
    addTouch("fixed1", nullptr, 1, true, false);
    addTouch("fixed2", nullptr, 2, false, false);
    events().dispatchTouch(TouchPhase::Began, {0, {10, 10}});
    events().dispatchTouch(TouchPhase::Ended, {0, {10, 10}});
    EXPECT_EQ(heard_, (Heard{"bound.began", "fixed1.began", "fixed2.began", "fixed1.ended"}));
}

TEST_F(DispatchTest, RemovingANodeRemovesItsListeners) {
    Node* child = layer_->addChild(Node::create());
    addKey("child", child);
    addKey("fixed", nullptr);
    // The count of 1 below shows that the child's listener is really gone from the dispatcher, not
    // just passed over.
    child->removeFromParent();
    testing_support::stepFrames(*engine_, 1);
    events().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(heard_, (Heard{"fixed:6"}));
    EXPECT_EQ(events().listenerCount(), 1u);
}

// An owned fixed listener hears whichever scene hears input, as any fixed one, and leaves
// with its owner, so that its callbacks may call the owner directly.
TEST_F(DispatchTest, AnOwnedFixedListenerHearsUnderCoverAndLeavesWithItsOwner) {
    Node* owner = layer_->addChild(Node::create());
    auto owned = std::make_unique<KeyListener>();
    owned->onKeyReleased = [this](KeyCode) { heard_.push_back("owned"); };
    // The owner sets only how long the listener lives. Its place still comes from priority 1,
    // ahead of the fixed one at 2, and covering the owner's scene does not silence it as it would
    // a bound listener.
    events().addWithFixedPriority(std::move(owned), 1, *owner);
    addKey("fixed", nullptr, 2);
    engine_->director().pushScene(Scene::create());
    testing_support::stepFrames(*engine_, 1);
    events().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(heard_, (Heard{"owned", "fixed:6"}));

    heard_.clear();
    engine_->director().popScene();
    testing_support::stepFrames(*engine_, 1);
    owner->removeFromParent();
    testing_support::stepFrames(*engine_, 1);
    events().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(heard_, (Heard{"fixed:6"}));
    EXPECT_EQ(events().listenerCount(), 1u);
}

// Whether bound to a node or owned by it, a listener goes with its node, also when the node
// never was in a scene the director took (a screen built, then dropped before it ran): no
// listener is left to call into a freed node or to read it.
TEST_F(DispatchTest, ANodesListenersLeaveWithItWhetherOrNotItEverRan) {
    // taken and freed are not combined: freed destroys the scene that never ran, and a node on the
    // running layer would outlive that, leaving its listener in place.
    struct Case {
        const char* name;
        bool owned;
        bool taken;  // in the running scene rather than in one the director never took
        bool freed;  // its scene freed, rather than the node taken out of its tree
    };
    const Case cases[] = {
        {"bound, removed from the running scene", false, true, false},
        {"owned, removed from the running scene", true, true, false},
        {"bound, taken out of a scene never run", false, false, false},
        {"owned, taken out of a scene never run", true, false, false},
        {"bound, its scene never run freed", false, false, true},
        {"owned, its scene never run freed", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard_.clear();
        // The rounds share one dispatcher, so each starts from an empty one. The fixed listener
        // added next is the single one that should remain, which makes the expected count 1 and
        // shows that the key was dispatched at all.
        events().removeAll();
        addKey("fixed", nullptr, 2);
        auto unrun = Scene::create();
        // The cast gives both arms of the choice the type Node*, so that one addChild() call
        // serves either parent.
        Node* node = (c.taken ? static_cast<Node*>(layer_) : unrun.get())->addChild(Node::create());
        auto l = std::make_unique<KeyListener>();
        l->onKeyReleased = [this](KeyCode) { heard_.push_back("gone"); };
        if (c.owned)
            events().addWithFixedPriority(std::move(l), 1, *node);
        else
            events().addWithNode(std::move(l), node);
        // Either way node may not be used after this point; what follows asks only the dispatcher.
        if (c.freed)
            unrun.reset();
        else
            node->removeFromParent();
        testing_support::stepFrames(*engine_, 1);
        EXPECT_EQ(events().listenerCount(), 1u);
        events().dispatchKeyReleased(KeyCode::Back);
        EXPECT_EQ(heard_, (Heard{"fixed:6"}));
    }
}

TEST_F(DispatchTest, ContactAnswersAreAndedAndDefaultToYes) {
    PhysicsContact contact;
    // With no listener to ask, the answer is yes.
    EXPECT_TRUE(events().dispatchContactBegin(contact));
    for (bool answer : {true, false}) {
        auto l = std::make_unique<ContactListener>();
        // Captured by value, since the listener outlives the loop variable. With one yes and one
        // no the result has to be no, where a dispatcher content with any single yes would let the
        // contact through.
        l->onContactBegin = [answer](PhysicsContact&) { return answer; };
        events().addWithFixedPriority(std::move(l), 1);
    }
    EXPECT_FALSE(events().dispatchContactBegin(contact));
}

TEST_F(DispatchTest, TouchesNobodyClaimedAreNotKept) {
    // Ids that begin and never end, as a damaged script sends them.
    addTouch("field", layer_, 0, false, false);
    // Each id is new and none is ever ended, so if unclaimed touches were stored, 80000 of them
    // would pile up here.
    for (int id = 0; id < 80000; ++id) events().dispatchTouch(TouchPhase::Began, {id, {1, 1}});
    EXPECT_EQ(events().claimedTouchCount(), 0u);

    heard_.clear();
    addTouch("button", nullptr, 1, true, false);
    // Id 5 was already part of the flood above, yet it begins afresh and can be claimed. The claim
    // is held from the beginning to the end of the touch, so the count goes from 0 to 1 and back
    // to 0.
    events().dispatchTouch(TouchPhase::Began, {5, {1, 1}});
    EXPECT_EQ(events().claimedTouchCount(), 1u);
    events().dispatchTouch(TouchPhase::Ended, {5, {1, 1}});
    EXPECT_EQ(events().claimedTouchCount(), 0u);
    EXPECT_EQ(heard_, (Heard{"field.began", "button.began", "button.ended"}));
}
