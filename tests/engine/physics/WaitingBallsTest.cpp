#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physics_test;

// Bodies resting where nothing can touch them are kept out of Box2D's pair search; these
// tests pin down that nothing else about them changes.

TEST(WaitingBalls, AVolleyOnOneSpotLeavesBallByBall) {
    PhysicsScene s;
    s.enclose(5, 100, 475, 650);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col)
            s.addBox({40.0f + 80 * col, 575.0f - 50 * row}, {80, 50}, kBlock);
    const Vec2 spot{240, 141};
    std::vector<Node*> balls;
    for (int i = 0; i < 300; ++i) balls.push_back(s.addBall(spot, {0, 0}));
    s.step();
    EXPECT_TRUE(s.contacts.empty());

    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(20, 160);
    size_t launched = 0;
    int misplaced = 0, slow = 0;
    for (int frame = 0; launched < balls.size() || frame % 5 != 0; ++frame) {
        if (frame % 5 == 0 && launched < balls.size())
            PhysicsScene::bodyOf(balls[launched++]).setVelocity(heading(angle(random), 600));
        s.step();
        for (size_t i = 0; i < balls.size(); ++i) {
            if (i >= launched) {
                misplaced += balls[i]->position() != spot;
            } else if (std::fabs(PhysicsScene::velocityOf(balls[i]).length() - 600) > 0.6f) {
                ++slow;
            }
        }
    }
    EXPECT_EQ(misplaced, 0) << "waiting balls stay on the spot";
    EXPECT_EQ(slow, 0);
    std::set<std::pair<float, float>> places;
    for (Node* b : balls) places.insert({b->position().x, b->position().y});
    EXPECT_GT(places.size(), 290u) << "the balls went their own ways";
    for (const ContactSeen& c : s.contacts)
        EXPECT_FALSE(c.nodeA->tag() == c.nodeB->tag() &&
                     PhysicsScene::bodyOf(c.nodeA).isDynamic() &&
                     PhysicsScene::bodyOf(c.nodeB).isDynamic());
    EXPECT_GT(s.contacts.size(), 300u) << "and hit blocks";
}

// A ball made at rest where it already touches something meets it as any other ball would.
TEST(WaitingBalls, ABallMadeOnAPieceMeetsItAtOnce) {
    struct Case {
        std::string name;
        std::function<Node*(PhysicsScene&)> place;
        size_t events;
        bool pushedOut;
    };
    const Case cases[] = {
        {"item",
         [](PhysicsScene& s) {
             return s.addStaticCircle({240, 150}, 12, kItem);
         },
         1, false},
        {"block",
         [](PhysicsScene& s) {
             return s.addBox({240, 170}, {80, 50}, kBlock);
         },
         1, true},
        {"sensor",
         [](PhysicsScene& s) {
             return s.addBox({240, 160}, {130, 45}, kSensor);
         },
         1, false},
        {"wall",
         [](PhysicsScene& s) {
             return s.addBox({240, 170}, {480, 50}, kWall);
         },
         0, true},
        {"nothing near",
         [](PhysicsScene& s) {
             return s.addBox({240, 400}, {80, 50}, kBlock);
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        c.place(s);
        Node* ball = s.addBall({240, 141}, {0, 0});
        s.step(10);
        EXPECT_EQ(s.contacts.size(), c.events);
        EXPECT_EQ(ball->position().y < 140, c.pushedOut);
    }
}

TEST(WaitingBalls, ABlockMovedOntoWaitingBallsMeetsEachOfThem) {
    struct Lower : FiniteTimeAction {
        Lower() : FiniteTimeAction(0.5) {}
        void update(float t) override { target()->setPosition(240, 300 - 140 * t); }
    };
    PhysicsScene s;
    std::set<Node*> balls;
    for (int i = 0; i < 5; ++i) balls.insert(s.addBall({240, 141}, {0, 0}));
    Node* block = s.addBox({240, 300}, {80, 50}, kBlock);
    s.step(5);
    EXPECT_TRUE(s.contacts.empty());
    block->runAction(std::make_unique<Lower>());
    s.step(40);
    std::set<Node*> met;
    for (const ContactSeen& c : s.contacts) met.insert(c.nodeA == block ? c.nodeB : c.nodeA);
    EXPECT_EQ(s.contacts.size(), 5u);
    EXPECT_EQ(met, balls);
}

TEST(WaitingBalls, GravityMovesAWaitingBody) {
    struct Case {
        std::string name;
        bool gravityAtFirst;
        Vec2 worldGravityAtFirst;
        std::function<void(PhysicsScene&, PhysicsBody&)> later;
    };
    const Vec2 g{0, -490};
    const Case cases[] = {
        {"gravity on from the start", true, g, nullptr},
        {"gravity switched on", false, g,
         [](PhysicsScene&, PhysicsBody& b) { b.setGravityEnable(true); }},
        {"the world's gravity turned on",
         true,
         {0, 0},
         [g](PhysicsScene& s, PhysicsBody&) { s.world()->setGravity(g); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        s.world()->setGravity(c.worldGravityAtFirst);
        Node* ball = s.addBall({240, 400}, {0, 0});
        PhysicsBody& body = PhysicsScene::bodyOf(ball);
        body.setGravityEnable(c.gravityAtFirst);
        s.step(5);
        if (c.later) {
            EXPECT_EQ(ball->position(), Vec2(240, 400));
            c.later(s, body);
        }
        s.step(30);
        const float falling = c.later ? 30 : 35;  // frames
        EXPECT_NEAR(body.velocity().y, -490 * falling / 60, 1);
        EXPECT_LT(ball->position().y, 390);
    }
}

// Bodies of a kind that meets its own kind are never kept out, however they rest.
TEST(WaitingBalls, ARestingBodyThatOthersCanHitIsHit) {
    struct Case {
        std::string name;
        Masks resting, incoming;
        bool incomingLater;
    };
    const Masks all{PhysicsBody::kAllBits, PhysicsBody::kAllBits, 0};
    const Case cases[] = {
        {"boxes of one kind", all, all, false},
        {"a dynamic body that meets balls arrives later", kBall, {2, 4, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        Node* resting = s.addBall({240, 400}, {0, 0}, 1, c.resting);
        if (c.incomingLater) s.step(5);
        s.addBall({240, 300}, {0, 600}, 1, c.incoming);
        s.step(30);
        EXPECT_GT(PhysicsScene::velocityOf(resting).y, 300);
    }
}

// Two waiting balls wake in one step when a block is put onto both. They join the pair search
// in the order their changes came since the last step, a turn included (a turn of a waiting
// circle is not taken up, but it keeps the ball's place), whatever order they were made in;
// the order of the two reports shows it.
TEST(WaitingBalls, BallsWakingInOneStepKeepTheOrderOfTheirChangesTurnsIncluded) {
    enum class Change { Turn, Place };
    auto reports = [](Change kind, bool aFirst) {
        PhysicsScene s;
        Node* b = s.addBall({255, 141}, {0, 0});
        Node* a = s.addBall({225, 141}, {0, 0});
        Node* block = s.addBox({240, 400}, {80, 50}, kBlock);
        s.step(3);
        EXPECT_TRUE(s.contacts.empty());
        auto change = [kind](Node* ball) {
            if (kind == Change::Turn)
                ball->setRotation(ball->rotation() + 6);
            else
                ball->setPosition(ball->position());
        };
        change(aFirst ? a : b);
        change(aFirst ? b : a);
        block->setPosition(240, 170);
        s.step();
        std::string met;  // which ball each report was about, in order
        for (const ContactSeen& c : s.contacts) met += c.nodeA == a || c.nodeB == a ? "a" : "b";
        return met;
    };
    const std::string placedAFirst = reports(Change::Place, true);
    ASSERT_EQ(placedAFirst.size(), 2u) << placedAFirst;
    ASSERT_NE(reports(Change::Place, false), placedAFirst) << "the order of the changes must show";
    EXPECT_EQ(reports(Change::Turn, true), placedAFirst);
    EXPECT_EQ(reports(Change::Turn, false), reports(Change::Place, false));
}

// A static piece over a waiting ball that it did not report with: turning it in place alone
// changes nothing, but a turn that moves it, or masks that now report, wake the ball in the
// same step (a turn in place is not taken up, the change that comes with it is).
TEST(WaitingBalls, AStaticPieceTurnedOverAWaitingBallWakesItOnlyWhenItChanged) {
    struct Case {
        std::string name;
        bool box, reportsLater;
        int events;
    };
    const Case cases[] = {
        {"a circle turned in place", false, false, 0},
        {"a circle turned in place that now reports", false, true, 1},
        {"a box turned onto the ball", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        Node* ball = s.addBall({240, 141}, {0, 0});
        // Of a kind the ball neither bounces off nor reports with; the box reports with it.
        Node* piece = c.box ? s.addBox({240, 175}, {100, 20}, {16, 0, 4})
                            : s.addStaticCircle({240, 141}, 15, {16, 0, 0});
        s.step(3);
        EXPECT_TRUE(s.contacts.empty());
        piece->setRotation(piece->rotation() + 60);
        if (c.reportsLater) PhysicsScene::bodyOf(piece).setContactTestBitmask(4);
        s.step();
        EXPECT_EQ(s.contacts.size(), static_cast<size_t>(c.events));
        for (const ContactSeen& seen : s.contacts)
            EXPECT_TRUE(seen.nodeA == ball || seen.nodeB == ball);
    }
}
