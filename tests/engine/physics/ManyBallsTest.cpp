#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsContact.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physics_test;

// Hundreds of balls in flight at once: what holds for one ball holds for each of them,
// whatever Box2D world the engine keeps it in.

namespace {

// A row of balls from x 12 to 468 at y 300, all flying straight up.
std::vector<Node*> rowOfBalls(PhysicsScene& s, int n, float y = 300) {
    std::vector<Node*> balls;
    for (int i = 0; i < n; ++i)
        balls.push_back(s.addBall({12 + 456.0f * i / (n - 1), y}, {0, 600}));
    return balls;
}

}  // namespace

TEST(ManyBalls, ChangesToAStaticPieceReachEveryBall) {
    struct Case {
        std::string name;
        std::function<void(Node*)> change;  // applied after the balls' first step
        // By the ball's starting x: 1 bounces, 0 flies on, -1 meets a corner (either).
        std::function<int(float)> bouncesAt;
        float face;
    };
    const Case cases[] = {
        {"moved up", [](Node* wall) { wall->setPosition(0, 500); }, [](float) { return 1; }, 500},
        {"cut to its left half", [](Node* wall) { wall->setScaleX(0.5f); },
         [](float x) { return x < 230   ? 1
                              : x < 250 ? -1
                                        : 0; }, 400},
        {"removed", [](Node* wall) { wall->removeFromParent(); }, [](float) { return 0; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        Node* wall = s.addBox({0, 400}, {480, 50}, kBlock);
        wall->setAnchorPoint({0, 0});
        std::vector<Node*> balls = rowOfBalls(s, 200);
        s.step();
        c.change(wall);
        std::vector<float> turnedAt(balls.size(), 0);
        for (int f = 0; f < 40; ++f) {
            s.step();
            for (size_t i = 0; i < balls.size(); ++i)
                if (turnedAt[i] == 0 && PhysicsScene::velocityOf(balls[i]).y < 0)
                    turnedAt[i] = balls[i]->position().y;
        }
        int wrong = 0;
        for (size_t i = 0; i < balls.size(); ++i) {
            const int expected = c.bouncesAt(12 + 456.0f * i / (balls.size() - 1));
            if (expected < 0) continue;
            const bool bounced = turnedAt[i] != 0;
            // The centre turns 10 below the face, and the frame after is up to 10 lower.
            const bool atFace = turnedAt[i] > c.face - 21 && turnedAt[i] < c.face - 9;
            if (bounced != (expected == 1) || (bounced && !atFace)) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ManyBalls, ABlockRemovedByOneBallsEventMeetsNoOtherBallInThatStep) {
    PhysicsScene s;
    Node* block = s.addBox({240, 400}, {480, 50}, kBlock);
    std::vector<Node*> balls = rowOfBalls(s, 150);
    s.onContact = [&](PhysicsContact&) {
        block->removeFromParent();
        return true;
    };
    s.step(30);
    ASSERT_EQ(s.contacts.size(), 1u);
    Node* first = s.contacts[0].nodeA == block ? s.contacts[0].nodeB : s.contacts[0].nodeA;
    int bounced = 0;
    for (Node* b : balls) bounced += PhysicsScene::velocityOf(b).y < 0;
    EXPECT_EQ(bounced, 1);
    EXPECT_LT(PhysicsScene::velocityOf(first).y, 0);
    EXPECT_EQ(s.world()->bodyCount(), balls.size());
}

// A body that meets balls joins a field of balls that so far met only static pieces.
TEST(ManyBalls, ABodyThatMeetsBallsArrivingLaterMeetsEveryOne) {
    PhysicsScene s;
    std::vector<Node*> balls = rowOfBalls(s, 120, 200);
    s.step(2);
    auto sprite = Sprite::create();
    sprite->setTextureRect({0, 0, 480, 50});
    auto body = PhysicsBody::createBox({480, 50}, {1000, 1, 0});
    body->setGravityEnable(false);
    applyMasks(*body, {2, 4, 4});
    sprite->setPhysicsBody(std::move(body));
    sprite->setPosition(240, 400);
    s.layer()->addChild(std::move(sprite));
    s.step(30);
    int bounced = 0;
    for (Node* b : balls) bounced += PhysicsScene::velocityOf(b).y < 0;
    EXPECT_EQ(bounced, static_cast<int>(balls.size()));
    EXPECT_EQ(s.contacts.size(), balls.size());
}

TEST(ManyBalls, TheFieldStillWorksAfterAVolleyHasGone) {
    PhysicsScene s;
    Node* block = s.addBox({240, 400}, {480, 50}, kBlock);
    for (Node* b : rowOfBalls(s, 200)) b->removeFromParent();
    s.step();
    block->setPosition(240, 500);
    s.step();
    std::vector<Node*> balls = rowOfBalls(s, 200);
    s.step(40);
    int bounced = 0;
    for (Node* b : balls) bounced += PhysicsScene::velocityOf(b).y < 0;
    EXPECT_EQ(bounced, 200);
    EXPECT_EQ(s.contacts.size(), 200u);
}
