/*
 * Flies balls at blocks, walls, items, sensors and other balls to check which pairs report a
 * contact, which bounce, and what a contact handler may change while a step is running. The tests
 * build a fresh scene, step it a fixed number of frames, then read the contacts the scene gathered
 * and the sign of a ball's vertical velocity, which flips on a bounce. The onContact hook runs
 * inside the step, and returning true agrees to the bounce. A frame is a sixtieth of a second, so
 * a ball at 600 points per second covers 10 points a frame; start heights and step counts rest on
 * that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/physics/PhysicsContact.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// Matches the pair in either order, so the tests don't depend on which of the two nodes a contact
// names first.
bool isPair(const ContactSeen& c, Node* a, Node* b) {
    return (c.nodeA == a && c.nodeB == b) || (c.nodeA == b && c.nodeB == a);
}

}  // namespace

// A ball flies up from (240, 300) at 600 points per second towards a piece at (240, 400).
TEST(ContactRules, TheGamesMasksDecideWhichPairsReportAndWhichBounce) {
    // `events` is how many contacts the pair must report and `bounces` whether the ball turns
    // back. The two are independent: the wall bounces without an event, the item gives an event
    // without a bounce.
    struct Case {
        std::string pair;
        std::function<Node*(PhysicsScene&)> place;
        size_t events;
        bool bounces;
    };
    const Case cases[] = {
        {"ball-block",
         [](PhysicsScene& s) {
             return s.addBox({240, 400}, {80, 50}, kBlock);
         },
         1, true},
        {"ball-item",
         [](PhysicsScene& s) {
             return s.addStaticCircle({240, 400}, 12, kItem);
         },
         1, false},
        {"ball-goal sensor",
         [](PhysicsScene& s) {
             return s.addBox({240, 400}, {130, 45}, kSensor);
         },
         1, false},
        {"ball-wall",
         [](PhysicsScene& s) {
             return s.addBox({240, 400}, {480, 50}, kWall);
         },
         0, true},
        {"ball-ball",
         [](PhysicsScene& s) {
             return s.addBall({240, 400}, {0, -600});
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        PhysicsScene s;
        Node* ball = s.addBall({240, 300}, {0, 600});
        Node* piece = c.place(s);
        int mismatched = 0;
        // Mismatches are counted here and checked once after the run, so a wrong contact shows up
        // as a number beside the case's name.
        s.onContact = [&](PhysicsContact& e) {
            // Shapes and nodes come in the same order, and the shape leads to the body.
            if (e.shapeA->body()->node() != e.nodeA || e.shapeB->body()->node() != e.nodeB ||
                e.shapeA->categoryBitmask() != e.shapeA->body()->categoryBitmask())
                ++mismatched;
            return true;
        };
        // Thirty frames carry an unhindered ball 300 points, from 300 to about 600. The block's
        // lower face is at 375, so a ball of radius 10 touches it with its centre at 365, in about
        // the seventh frame.
        s.step(30);
        EXPECT_EQ(s.contacts.size(), c.events);
        for (const ContactSeen& seen : s.contacts) EXPECT_TRUE(isPair(seen, ball, piece));
        EXPECT_EQ(mismatched, 0);
        EXPECT_EQ(PhysicsScene::velocityOf(ball).y < 0, c.bounces);
        EXPECT_NEAR(PhysicsScene::velocityOf(ball).length(), 600, 0.6f);
        if (!c.bounces) {
            // 450 lies beyond the pieces that let the ball through: the sensor's top is at 422.5,
            // so a ball of radius 10 is clear of it at 432.5.
            EXPECT_GT(ball->position().y, 450) << "flew on through";
        }
        if (c.pair == "ball-ball") {
            // The other ball started downwards and must still be going down. A head-on elastic
            // bounce would have turned both balls round.
            EXPECT_LT(PhysicsScene::velocityOf(piece).y, 0);
        }
    }
}

TEST(ContactRules, StaticBodiesNeverMeetEvenWithEveryBitSet) {
    PhysicsScene s;
    const Masks all{PhysicsBody::kAllBits, PhysicsBody::kAllBits, PhysicsBody::kAllBits};
    s.addBox({240, 400}, {80, 50}, all);
    // The moving box starts clear of the other, its right edge at 140 against a left edge at 200.
    // At 10 points a frame it overlaps from i = 7 (x = 170) to i = 21 (x = 310), so a contact
    // would have many frames in which to appear.
    Node* sweeping = s.addBox({100, 400}, {80, 50}, all);
    for (int i = 0; i < 30; ++i) {
        sweeping->setPosition(100 + 10.0f * i, 400);
        s.step();
    }
    EXPECT_TRUE(s.contacts.empty());
}

// Listeners of both kinds hear the begin; the bounce needs every one of them to agree.
TEST(ContactRules, ABounceNeedsTheListenersYes) {
    for (bool boundAnswer : {true, false}) {
        SCOPED_TRACE(boundAnswer ? "bound listener agrees" : "bound listener refuses");
        PhysicsScene s;
        int boundHeard = 0;
        auto bound = std::make_unique<ContactListener>();
        bound->onContactBegin = [&](PhysicsContact&) {
            ++boundHeard;
            return boundAnswer;
        };
        // The scene's own listener fills s.contacts while this second one is bound to the layer.
        // Both must hear the begin, whichever answer the bound one gives.
        s.engine().events().addWithNode(std::move(bound), s.layer());
        Node* ball = s.addBall({240, 300}, {0, 600});
        s.addBox({240, 400}, {80, 50}, kBlock);
        s.step(30);
        // With the bounce refused, the ball's centre travels from 365 to 435 inside the block,
        // about seven frames of overlap that must still yield a single event.
        EXPECT_EQ(s.contacts.size(), 1u) << "one begin for as long as they overlap";
        EXPECT_EQ(boundHeard, 1);
        EXPECT_EQ(PhysicsScene::velocityOf(ball).y < 0, boundAnswer);
    }
}

TEST(ContactRules, MasksChangedInFlightApplyToTheNextTouch) {
    struct Case {
        std::string name;
        Masks before;
        Masks after;
        bool bounces;
    };
    // The second mask is the collision mask; zero there lets the ball through the wall.
    const Case cases[] = {
        {"collision cleared", kBall, {4, 0, 10}, false},
        {"collision set", {4, 0, 10}, kBall, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        Node* ball = s.addBall({240, 300}, {0, 600}, 1, c.before);
        s.addBox({240, 400}, {480, 50}, kWall);
        // After two frames the ball is near 320, well short of the 365 where it touches the wall,
        // so the new masks are in place before the first contact.
        s.step(2);
        applyMasks(PhysicsScene::bodyOf(ball), c.after);
        s.step(30);
        EXPECT_EQ(PhysicsScene::velocityOf(ball).y < 0, c.bounces);
    }
}

// Two balls side by side reach one block in the same step.
class RemovalInHandler : public ::testing::Test {
  protected:
    void SetUp() override {
        // The block spans x 200 to 280 and the balls, 25 to either side of its centre, both fit
        // under it without touching each other. Equal heights and speeds bring them to its face in
        // the same step.
        block = s.addBox({240, 400}, {80, 50}, kBlock);
        left = s.addBall({215, 300}, {0, 600});
        right = s.addBall({265, 300}, {0, 600});
        s.step();
        ASSERT_EQ(s.world()->bodyCount(), 3u);
    }
    // Expects the block to be one of the two nodes; otherwise it just returns nodeA.
    Node* ballOf(PhysicsContact& c) const { return c.nodeA == block ? c.nodeB : c.nodeA; }

    PhysicsScene s;
    Node *block = nullptr, *left = nullptr, *right = nullptr;
};

TEST_F(RemovalInHandler, BothBallsReportInOneStepWhenNothingIsRemoved) {
    s.step(20);
    ASSERT_EQ(s.contacts.size(), 2u);
    EXPECT_EQ(s.contacts[0].frame, s.contacts[1].frame);
    EXPECT_LT(PhysicsScene::velocityOf(left).y, 0);
    EXPECT_LT(PhysicsScene::velocityOf(right).y, 0);
}

TEST_F(RemovalInHandler, ABlockRemovedByTheFirstEventMeetsNoOtherBall) {
    Node* first = nullptr;
    size_t countInside = 0;
    s.onContact = [&](PhysicsContact& c) {
        first = ballOf(c);
        block->removeFromParent();
        countInside = s.world()->bodyCount();
        return true;
    };
    s.step();
    // Stops right after the step that raised the event, so the body count below is taken as soon
    // as that step ends. The limit of 20 lets a missing event fail the assertion instead of
    // looping on.
    for (int i = 0; i < 20 && !first; ++i) s.step();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(countInside, 3u) << "the block's body stays until the step is over";
    EXPECT_EQ(s.world()->bodyCount(), 2u) << "and leaves when it is";
    // Ten more frames move the second ball about 100 points from where it would have hit, past the
    // 430 checked below.
    s.step(10);
    ASSERT_EQ(s.contacts.size(), 1u);
    Node* second = first == left ? right : left;
    EXPECT_LT(PhysicsScene::velocityOf(first).y, 0) << "the first ball still bounces";
    EXPECT_GT(PhysicsScene::velocityOf(second).y, 0);
    EXPECT_GT(second->position().y, 430) << "the second flies on where the block was";
}

TEST_F(RemovalInHandler, BallsRemovedByTheirEventsLeaveTheBlockInPlace) {
    s.onContact = [&](PhysicsContact& c) {
        ballOf(c)->removeFromParent();
        return true;
    };
    s.step(20);
    // Removing one ball inside its event must not cost the other ball its own event in that step.
    EXPECT_EQ(s.contacts.size(), 2u);
    EXPECT_EQ(s.world()->bodyCount(), 1u);
    EXPECT_EQ(s.layer()->childCount(), 1u);
}

// The ball passes an item, whose handler puts a block in its path further up.
TEST(ContactRules, ABodyAddedInAHandlerJoinsAfterTheStep) {
    PhysicsScene t;
    Node* ball = t.addBall({240, 300}, {0, 600});
    Node* item = t.addStaticCircle({240, 360}, 12, kItem);
    Node* added = nullptr;
    t.onContact = [&](PhysicsContact& c) {
        // The item must be in the pair, so the ball's later contact with the new block doesn't add
        // another. The item doesn't stop the ball, which touches it near 338 and the new block
        // near 445, some ten frames later.
        if (!added && (c.nodeA == item || c.nodeB == item)) {
            added = t.addBox({240, 480}, {80, 50}, kBlock);
            // Ball, item and new block: the count takes in the added body at once, though its
            // contact must come in a later frame.
            EXPECT_EQ(t.world()->bodyCount(), 3u);
        }
        return true;
    };
    t.step(30);
    ASSERT_NE(added, nullptr);
    ASSERT_GE(t.contacts.size(), 2u);
    EXPECT_TRUE(isPair(t.contacts[1], ball, added));
    EXPECT_GT(t.contacts[1].frame, t.contacts[0].frame);
    EXPECT_LT(PhysicsScene::velocityOf(ball).y, 0);
    EXPECT_EQ(t.world()->bodyCount(), 3u);
}

// Pairs of balls fly at each other head on, each pair in its own lane, more pairs with masks
// of their own than the filter has kinds for; some pairs change their masks on the way.
TEST(ContactRules, BallsWithTheSameMasksMeetExactlyWhenTheMasksSaySo) {
    struct Case {
        std::string name;
        Masks up, down;  // the two balls' masks at the start
        bool change;     // both take `then` after two frames
        Masks then;
        size_t events;
        bool bounce;
    };
    // The first sets of masks that pass their own kind get kinds the filter tells apart from
    // the fixtures alone; the twenty after them run past the kinds it has.
    const uint32_t a = 1u << 24, b = 1u << 25;
    // Masks read category, collision, contact. In "a passing kind seen by another" only the second
    // ball's contact mask names the other's category, and that one side is enough for an event.
    std::vector<Case> cases = {
        {"bounces off its kind", {a, a, 0}, {a, a, 0}, false, {}, 0, true},
        {"reports its kind", {a, 0, a}, {a, 0, a}, false, {}, 1, false},
        {"two kinds that bounce", {a, b, 0}, {b, a, 0}, false, {}, 0, true},
        {"a passing kind seen by another", {a, 0, 0}, {b, 0, a}, false, {}, 1, false},
        {"two kinds that pass", {a, 0, 0}, {b, 0, 0}, false, {}, 0, false},
        {"passes, then bounces", {1, ~1u, 0}, {1, ~1u, 0}, true, {b, b, 0}, 0, true},
        {"bounces, then passes", {b, b, 0}, {b, b, 0}, true, {b, ~b, 0}, 0, false},
    };
    for (uint32_t i = 0; i < 20; ++i) {
        // Collides with every category but its own, so two balls with these masks pass through
        // each other.
        const Masks never{1u << i, ~(1u << i), 0};
        cases.push_back(
            {"never meets its kind " + std::to_string(i), never, never, false, {}, 0, false});
    }
    PhysicsScene s;
    struct Lane {
        Node* up;
        Node* down;
    };
    std::vector<Lane> lanes;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Lanes are 30 apart and the balls 20 wide, which leaves a gap of 10, so neighbouring
        // lanes don't touch although many of their masks would collide.
        const float x = 20 + 30.0f * static_cast<float>(i);
        lanes.push_back({s.addBall({x, 300}, {0, 300}, 1, cases[i].up),
                         s.addBall({x, 500}, {0, -300}, 1, cases[i].down)});
    }
    // Each pair closes at 10 points a frame from 200 apart and touches at 20 apart, after about 18
    // frames. The masks therefore change after two frames, long before the meeting, and the 40
    // frames that follow take the balls well past it.
    s.step(2);
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].change) continue;
        applyMasks(PhysicsScene::bodyOf(lanes[i].up), cases[i].then);
        applyMasks(PhysicsScene::bodyOf(lanes[i].down), cases[i].then);
    }
    s.step(40);
    std::vector<size_t> events(cases.size());
    for (const ContactSeen& c : s.contacts) {
        size_t lane = 0;
        while (lane < lanes.size() && !isPair(c, lanes[lane].up, lanes[lane].down)) ++lane;
        // A contact that fits no lane ends the test here, before the index could run past the end
        // of `events`.
        ASSERT_LT(lane, lanes.size()) << "balls of different lanes met";
        ++events[lane];
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(events[i], cases[i].events);
        EXPECT_EQ(PhysicsScene::velocityOf(lanes[i].up).y < 0, cases[i].bounce);
        EXPECT_EQ(PhysicsScene::velocityOf(lanes[i].down).y > 0, cases[i].bounce);
    }
}
