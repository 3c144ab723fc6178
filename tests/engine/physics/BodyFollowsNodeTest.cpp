#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions/Action.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/core/Layer.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// Where a ball flying along +x or +y turned back: the face it met, from the two frames
// around the turn (the ball travels 10 points a frame).
struct Flight {
    bool bounced = false;
    float face = 0;
};

Flight fly(PhysicsScene& s, Node* ball, bool alongY, int frames = 40) {
    Flight f;
    float before = alongY ? ball->position().y : ball->position().x;
    for (int i = 0; i < frames; ++i) {
        s.step();
        Vec2 v = PhysicsScene::velocityOf(ball);
        float now = alongY ? ball->position().y : ball->position().x;
        if (!f.bounced && (alongY ? v.y : v.x) < 0) {
            f.bounced = true;
            f.face = (10 + before + now) / 2 + 10;
        }
        before = now;
    }
    return f;
}

}  // namespace

TEST(BodyFollowsNode, AStaticBoxIsItsNodesTransformedContentRectangle) {
    const float mouthLeft = 175, mouthRight = 305;
    auto topWall = [](PhysicsScene& s, Vec2 anchor, Vec2 position, float scaleX) {
        Node* wall = s.addBox(position, {480, 50}, kWall);
        wall->setAnchorPoint(anchor);
        wall->setScaleX(scaleX);
        return wall;
    };
    auto leftOfGoal = [&](PhysicsScene& s) { topWall(s, {0, 0}, {0, 600}, mouthLeft / 480); };
    auto rightOfGoal = [&](PhysicsScene& s) {
        topWall(s, {1, 0}, {480, 600}, (480 - mouthRight) / 480);
    };
    auto movedAfterJoining = [](PhysicsScene& s) {
        Node* block = s.addBox({240, 400}, {80, 50}, kBlock);
        s.step();
        block->setPosition(100, 400);
    };
    auto rescaledAfterJoining = [&](PhysicsScene& s) {
        Node* wall = topWall(s, {0, 0}, {0, 600}, 1);
        s.step();
        wall->setScaleX(0.25f);  // now x 0 to 120
    };
    auto turned = [](PhysicsScene& s) {
        s.addBox({240, 450}, {200, 20}, kWall)->setRotation(90);  // x 230 to 250
    };
    auto parentMovedAfterJoining = [](PhysicsScene& s) {
        Node* parent = s.layer()->addChild(Node::create());
        s.addBox({240, 400}, {80, 50}, kBlock, 1, parent);
        s.step();
        parent->setPosition(-140, 0);  // the block now at x 60 to 140
    };
    auto grandparentTurned = [](PhysicsScene& s) {
        Node* grandparent = s.layer()->addChild(Node::create());
        Node* parent = grandparent->addChild(Node::create());
        grandparent->setPosition(240, 450);
        s.addBox({0, 0}, {200, 20}, kWall, 1, parent);
        s.step();
        grandparent->setRotation(90);  // x 230 to 250
    };
    auto inAnOffsetParent = [](PhysicsScene& s) {
        Node* parent = s.layer()->addChild(Node::create());
        parent->setPosition(100, 50);
        s.addBox({140, 350}, {80, 50}, kBlock, 1, parent);  // centre (240, 400)
    };

    struct Case {
        std::string name;
        std::function<void(PhysicsScene&)> place;
        Vec2 from;
        bool alongY;
        bool bounces;
        float face;
    };
    const Case cases[] = {
        {"left top wall, inside", leftOfGoal, {100, 500}, true, true, 600},
        {"left top wall, beyond its scaled end", leftOfGoal, {200, 500}, true, false, 0},
        {"right top wall, inside", rightOfGoal, {400, 500}, true, true, 600},
        {"right top wall, beyond its scaled end", rightOfGoal, {280, 500}, true, false, 0},
        {"moved block, new place", movedAfterJoining, {100, 300}, true, true, 375},
        {"moved block, old place", movedAfterJoining, {240, 300}, true, false, 0},
        {"rescaled wall, inside", rescaledAfterJoining, {60, 500}, true, true, 600},
        {"rescaled wall, cut off", rescaledAfterJoining, {200, 500}, true, false, 0},
        {"turned a quarter", turned, {100, 450}, false, true, 230},
        {"in an offset parent", inAnOffsetParent, {240, 300}, true, true, 375},
        {"parent moved after joining, new place",
         parentMovedAfterJoining,
         {100, 300},
         true,
         true,
         375},
        {"parent moved after joining, old place",
         parentMovedAfterJoining,
         {240, 300},
         true,
         false,
         0},
        {"grandparent turned after joining", grandparentTurned, {100, 450}, false, true, 230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        c.place(s);
        Node* ball = s.addBall(c.from, c.alongY ? Vec2{0, 600} : Vec2{600, 0});
        Flight f = fly(s, ball, c.alongY);
        EXPECT_EQ(f.bounced, c.bounces);
        if (c.bounces) {
            EXPECT_NEAR(f.face, c.face, 0.1f);
        }
    }
}

TEST(BodyFollowsNode, AStaticBlockMovedByAnActionMeetsBallsWhereItIsNow) {
    // A block slides right, one frame at a time, into the path of a ball.
    struct Slide : FiniteTimeAction {
        Slide() : FiniteTimeAction(0.5) {}
        void update(float t) override { target()->setPosition(100 + 140 * t, 400); }
    };
    PhysicsScene s;
    Node* block = s.addBox({100, 400}, {80, 50}, kBlock);
    block->runAction(std::make_unique<Slide>());
    s.step(40);
    Node* ball = s.addBall({240, 300}, {0, 600});
    Flight f = fly(s, ball, true);
    EXPECT_TRUE(f.bounced);
    EXPECT_NEAR(f.face, 375, 1.0f);
    EXPECT_EQ(s.contacts.size(), 1u);
}

// The centre of a ball's content rectangle, wherever its node's anchor and parent put it,
// moves with the body.
TEST(BodyFollowsNode, ADynamicBodyWritesItsPositionBackToItsNode) {
    struct Case {
        std::string name;
        Vec2 anchor;
        Vec2 parentAt;
        float parentScale;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0, 0}, 1},
        {"anchored at a corner", {0, 0}, {0, 0}, 1},
        {"anchored at the far corner, offset parent", {1, 1}, {50, 30}, 1},
        {"anchored at a corner, scaled parent", {0, 0}, {50, 30}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        Node* parent = s.layer()->addChild(Node::create());
        parent->setPosition(c.parentAt);
        parent->setScale(c.parentScale);
        auto ball = Sprite::create();
        ball->setTextureRect({0, 0, 20, 20});
        ball->setAnchorPoint(c.anchor);
        auto body = PhysicsBody::createCircle(10, {0.1f, 1, 0});
        body->setGravityEnable(false);
        body->setVelocity({600, 300});
        ball->setPhysicsBody(std::move(body));
        ball->setPosition(100, 100);
        Node* node = parent->addChild(std::move(ball));
        const Vec2 start = node->convertToWorldSpace({10, 10});
        s.step(30);
        const Vec2 now = node->convertToWorldSpace({10, 10});
        EXPECT_NEAR(now.x, start.x + 300, 0.05f);
        EXPECT_NEAR(now.y, start.y + 150, 0.05f);
        EXPECT_FLOAT_EQ(node->rotation(), 0);
    }
}

TEST(BodyFollowsNode, ADynamicBodyFollowsAMovedParentAndFliesOnFromThere) {
    PhysicsScene s;
    Node* parent = s.layer()->addChild(Node::create());
    auto ball = Sprite::create();
    ball->setTextureRect({0, 0, 20, 20});
    auto body = PhysicsBody::createCircle(10, {0.1f, 1, 0});
    body->setGravityEnable(false);
    body->setVelocity({0, 300});
    ball->setPhysicsBody(std::move(body));
    ball->setPosition(100, 100);
    Node* node = parent->addChild(std::move(ball));
    s.step(10);  // 50 points up
    parent->setPosition(200, 0);
    s.step(10);
    const Vec2 at = node->convertToWorldSpace({10, 10});
    EXPECT_NEAR(at.x, 300, 0.01f) << "the body stayed where the parent left it";
    EXPECT_NEAR(at.y, 200, 0.05f);
    EXPECT_EQ(PhysicsScene::velocityOf(node), Vec2(0, 300));
}

// A body whose node rides on another body's node, written back after its carrier: it lands
// where its own body flew, against the place the carrier's body took in the same step (not
// where the carrier was before the step).
TEST(BodyFollowsNode, ABodyOnAMovingBodysNodeLandsWhereItsBodyIs) {
    PhysicsScene s;
    auto makeBall = [](Vec2 velocity) {
        auto ball = Sprite::create();
        ball->setTextureRect({0, 0, 20, 20});
        auto body = PhysicsBody::createCircle(10, {0.1f, 1, 0});
        body->setGravityEnable(false);
        body->setVelocity(velocity);
        ball->setPhysicsBody(std::move(body));
        return ball;
    };
    Node* carrier = s.layer()->addChild(makeBall({600, 0}));
    carrier->setPosition(100, 100);
    auto ridingBall = makeBall({0, -300});
    ridingBall->setPosition(0, 200);
    Node* rider = carrier->addChild(std::move(ridingBall));
    const Vec2 start = rider->convertToWorldSpace({10, 10});
    s.step(30);
    const Vec2 now = rider->convertToWorldSpace({10, 10});
    EXPECT_NEAR(now.x, start.x, 0.05f);
    EXPECT_NEAR(now.y, start.y - 150, 0.05f);
    EXPECT_NEAR(carrier->position().x, 100 + 300, 0.05f);
}

// The game spins every ball for show: the turn must not move it. Box2D keeps positions
// in metres; a turn that set the body from its node (points) would round them each time.
TEST(BodyFollowsNode, ASpinningBallFliesTheSamePathAsAStillOne) {
    struct Spinner : Node {
        void update(float) override {
            if (ball) ball->setRotation(ball->rotation() + 6);
        }
        Node* ball = nullptr;
    };
    enum class Spin { None, EveryFrame, ByAnAction };
    auto flight = [](Spin spin) {
        PhysicsScene s;
        s.enclose(5, 100, 475, 650);
        Node* ball = s.addBall({240, 141}, heading(61.3f, 600));
        if (spin == Spin::EveryFrame) {
            auto spinner = std::make_unique<Spinner>();
            spinner->ball = ball;
            s.layer()->addChild(std::move(spinner))->scheduleUpdate();
        } else if (spin == Spin::ByAnAction) {
            ball->runAction(RepeatForever::create(RotateBy::create(1, 360)));
        }
        std::vector<Vec2> path;
        for (int f = 0; f < 1200; ++f) {
            s.step();
            path.push_back(ball->position());
        }
        return path;
    };
    const std::vector<Vec2> still = flight(Spin::None);
    for (Spin spin : {Spin::EveryFrame, Spin::ByAnAction}) {
        SCOPED_TRACE(spin == Spin::EveryFrame ? "turned every frame" : "turned by an action");
        const std::vector<Vec2> spinning = flight(spin);
        ASSERT_EQ(spinning.size(), still.size());
        size_t firstDifference = still.size();
        for (size_t f = 0; f < still.size() && firstDifference == still.size(); ++f)
            if (spinning[f] != still[f]) firstDifference = f;
        EXPECT_EQ(firstDifference, still.size())
            << "first differs at frame " << firstDifference << " by "
            << (spinning[firstDifference] - still[firstDifference]).length() << " points";
    }
}

// Two balls in flight are put onto two blocks between frames. Box2D pairs moved bodies in
// the order they were moved into it, and reports the later pair first, so the order of the
// two reports shows the order in which the world took up the moves: the order in which the
// balls' first changes came, even when the first was a turn the world did not need.
TEST(BodyFollowsNode, ATurnBeforeAMoveKeepsTheBallsPlaceInTheOrderOfChanges) {
    enum class Order { TurnAThenMoveBThenA, MoveAThenB, MoveBThenA };
    auto reports = [](Order order) {
        PhysicsScene s;
        Node* blockA = s.addBox({120, 500}, {80, 50}, kBlock);
        Node* blockB = s.addBox({360, 500}, {80, 50}, kBlock);
        Node* a = s.addBall({120, 200}, {0, 300});
        Node* b = s.addBall({360, 200}, {0, 300});
        s.step(3);
        if (order == Order::TurnAThenMoveBThenA) a->setRotation(a->rotation() + 30);
        if (order != Order::MoveAThenB) b->setPosition(360, 480);
        a->setPosition(120, 480);
        if (order == Order::MoveAThenB) b->setPosition(360, 480);
        s.step();
        std::string met;  // which ball each report was about, in order
        for (const ContactSeen& c : s.contacts) {
            if (c.nodeA == blockA || c.nodeB == blockA)
                met += c.nodeA == a || c.nodeB == a ? "a" : "?";
            if (c.nodeA == blockB || c.nodeB == blockB)
                met += c.nodeA == b || c.nodeB == b ? "b" : "?";
        }
        return met;
    };
    const std::string aFirst = reports(Order::MoveAThenB);
    ASSERT_EQ(aFirst.size(), 2u) << aFirst;
    ASSERT_NE(reports(Order::MoveBThenA), aFirst) << "the order of the moves must show";
    EXPECT_EQ(reports(Order::TurnAThenMoveBThenA), aFirst);
}

// A turn about an anchor away from the centre carries the body round with it.
TEST(BodyFollowsNode, ATurnAboutACornerAnchorMovesTheBodyWithIt) {
    PhysicsScene s;
    Node* bar = s.addBox({240, 400}, {200, 20}, kWall);
    bar->setAnchorPoint({0, 0.5f});  // x 240 to 440
    s.step();
    bar->setRotation(-90);  // now pointing up: x 230 to 250, y 400 to 600
    Node* ball = s.addBall({100, 500}, {600, 0});
    Flight f = fly(s, ball, false);
    EXPECT_TRUE(f.bounced);
    EXPECT_NEAR(f.face, 230, 0.1f);
}

TEST(BodyFollowsNode, RemovingANodeBetweenStepsTakesItsBodyOutAtOnce) {
    PhysicsScene s;
    Node* block = s.addBox({240, 400}, {80, 50}, kBlock);
    Node* ball = s.addBall({240, 300}, {0, 600});
    s.step();
    ASSERT_EQ(s.world()->bodyCount(), 2u);
    block->removeFromParent();
    EXPECT_EQ(s.world()->bodyCount(), 1u);
    EXPECT_FALSE(fly(s, ball, true).bounced);
    EXPECT_TRUE(s.contacts.empty());
}

TEST(BodyFollowsNode, BodiesOutliveTheirWorldAndKeepTheirVelocity) {
    PhysicsScene s;
    Node* ball = s.addBall({240, 300}, {0, 600});
    s.step(3);
    PhysicsBody& body = PhysicsScene::bodyOf(ball);
    ASSERT_EQ(body.world(), s.world());
    const Vec2 at = ball->position();
    s.scene()->setWorld(nullptr);
    EXPECT_EQ(body.world(), nullptr);
    EXPECT_EQ(body.velocity(), Vec2(0, 600));
    body.setVelocity({0, -600});
    ball->setPosition(10, 10);
    s.step(3);
    EXPECT_EQ(body.velocity(), Vec2(0, -600));
    EXPECT_EQ(ball->position(), Vec2(10, 10)) << "nothing moves it any more";
    EXPECT_NE(at, ball->position());
}

TEST(BodyFollowsNode, ACoveredScenesWorldDoesNotStep) {
    PhysicsScene s;
    Node* ball = s.addBall({240, 300}, {0, 600});
    s.step(2);
    s.engine().director().pushScene(Scene::create());
    s.step();
    const Vec2 covered = ball->position();
    s.step(10);
    EXPECT_EQ(ball->position(), covered);
    s.engine().director().popScene();
    s.step(2);
    EXPECT_GT(ball->position().y, covered.y);
}

// The world steps after the per-frame steps, so a velocity given there moves the ball in
// the same frame.
TEST(BodyFollowsNode, TheWorldStepsAfterThePerFrameSteps) {
    struct Kicker : Node {
        void update(float) override {
            if (ball && ++frames == 3) PhysicsScene::bodyOf(ball).setVelocity({0, 600});
        }
        Node* ball = nullptr;
        int frames = 0;
    };
    PhysicsScene s;
    Node* ball = s.addBall({240, 141}, {0, 0});
    auto kicker = std::make_unique<Kicker>();
    kicker->ball = ball;
    Kicker* k = s.layer()->addChild(std::move(kicker));
    k->scheduleUpdate();
    while (k->frames < 3) s.step();
    EXPECT_NEAR(ball->position().y, 151, 0.01f);
}

// What moves its node after a step follows the body's type as it changes, with bodies leaving
// before it (each removal moves the last body, here the one watched, into the gap).
TEST(BodyFollowsNode, OnlyBodiesThatAreDynamicNowMoveTheirNodes) {
    struct Case {
        std::string name;
        bool dynamicAtFirst, dynamicLater;
        bool moves;
    };
    const Case cases[] = {
        {"dynamic all along", true, true, true},
        {"made static", true, false, false},
        {"made dynamic", false, true, true},
        {"static all along", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        Node* box = s.addBox({60, 400}, {20, 20}, kWall);
        std::vector<Node*> others;
        for (int i = 0; i < 3; ++i) others.push_back(s.addBall({100.0f + 20 * i, 600}, {0, 50}));
        Node* ball = s.addBall({240, 300}, {0, 120});
        PhysicsScene::bodyOf(ball).setDynamic(c.dynamicAtFirst);
        s.step(2);
        box->removeFromParent();
        others[1]->removeFromParent();
        PhysicsScene::bodyOf(ball).setDynamic(c.dynamicLater);
        if (c.dynamicLater) PhysicsScene::bodyOf(ball).setVelocity({0, 120});
        const Vec2 before = ball->position();
        s.step(10);
        EXPECT_EQ(ball->position() != before, c.moves);
        if (c.moves) {
            EXPECT_NEAR(ball->position().y - before.y, 20, 0.01);
        }
        for (Node* o : {others[0], others[2]}) EXPECT_GT(o->position().y, 605);
    }
}
