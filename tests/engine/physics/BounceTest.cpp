#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physics_test;

// Balls at many angles, some grazing the walls, among blocks whose corners they also hit.
TEST(Bounce, SpeedStaysWithinATenthOfAPercentOverTenThousandFrames) {
    PhysicsScene s;
    s.enclose(0, 0, 480, 800);
    for (Vec2 p : {Vec2{120, 250}, Vec2{360, 250}, Vec2{240, 420}, Vec2{120, 600}, Vec2{360, 600}})
        s.addBox(p, {80, 50}, kBlock);
    // A row of blocks side by side, as the game lays them: balls meet two at a seam.
    for (int col = 0; col < 6; ++col) s.addBox({40.0f + 80 * col, 525}, {80, 50}, kBlock);
    s.addBox({240, 700}, {130, 45}, kSensor);
    s.addStaticCircle({400, 450}, 12, kItem);
    const float angles[] = {1, 3, 17, 37, 45, 61, 88, 93, 135, 181, 223, 268, 272, 315, 357};
    std::vector<Node*> balls;
    for (size_t i = 0; i < std::size(angles); ++i)
        balls.push_back(s.addBall({40.0f + 27 * i, 60.0f + 11 * i}, heading(angles[i], 600)));

    float worst = 0;
    std::vector<int> bounces(balls.size(), 0);
    std::vector<Vec2> last(balls.size());
    for (size_t i = 0; i < balls.size(); ++i) last[i] = PhysicsScene::velocityOf(balls[i]);
    for (int frame = 0; frame < 10000; ++frame) {
        s.step();
        for (size_t i = 0; i < balls.size(); ++i) {
            Vec2 v = PhysicsScene::velocityOf(balls[i]);
            worst = std::max(worst, std::fabs(v.length() - 600) / 600);
            if ((v.x > 0) != (last[i].x > 0) || (v.y > 0) != (last[i].y > 0)) ++bounces[i];
            last[i] = v;
        }
    }
    EXPECT_LT(worst, 0.001f);
    for (size_t i = 0; i < balls.size(); ++i)
        EXPECT_GT(bounces[i], 50) << "ball at " << angles[i] << " degrees";
}

// Blocks laid side by side are one flat face to a ball that hits the seam between them.
TEST(Bounce, PiecesSideBySideBounceLikeOneFace) {
    struct Case {
        std::string name;
        std::function<void(PhysicsScene&)> place;
        Vec2 hit;  // the ball's centre as it touches
        float degrees;
        bool flat;  // or a real corner, which turns the ball aside
    };
    auto twoBlocks = [](PhysicsScene& s) {
        s.addBox({200, 400}, {80, 50}, kBlock);
        s.addBox({280, 400}, {80, 50}, kBlock);
    };
    auto stacked = [](PhysicsScene& s) {
        s.addBox({300, 375}, {80, 50}, kBlock);
        s.addBox({300, 425}, {80, 50}, kBlock);
    };
    auto blockBesideWall = [](PhysicsScene& s) {
        s.addBox({200, 400}, {80, 50}, kBlock);
        s.addBox({280, 400}, {80, 50}, kWall);
    };
    auto blockBesideSensor = [](PhysicsScene& s) {
        s.addBox({200, 400}, {80, 50}, kBlock);
        s.addBox({280, 400}, {80, 50}, kSensor);
    };
    auto lone = [](PhysicsScene& s) { s.addBox({200, 400}, {80, 50}, kBlock); };
    const Case cases[] = {
        {"two blocks, from the left", twoBlocks, {238, 365}, 60, true},
        {"two blocks, from the right", twoBlocks, {242, 365}, 120, true},
        {"two blocks, straight on the seam", twoBlocks, {240, 365}, 80, true},
        {"stacked blocks, from the side", stacked, {250, 398}, 20, true},
        {"a block beside a wall", blockBesideWall, {239, 365}, 55, true},
        {"a block beside a sensor", blockBesideSensor, {243, 368}, 120, false},
        {"a lone block's corner", lone, {243, 368}, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        c.place(s);
        const Vec2 v0 = heading(c.degrees, 600);
        Node* ball = s.addBall(c.hit - v0 * 0.15f, v0);
        s.step(20);
        const Vec2 v = PhysicsScene::velocityOf(ball);
        EXPECT_NEAR(v.length(), 600, 0.6f);
        const bool fromSide = c.name.rfind("stacked", 0) == 0;
        const Vec2 mirrored = fromSide ? Vec2{-v0.x, v0.y} : Vec2{v0.x, -v0.y};
        if (c.flat) {
            EXPECT_NEAR(v.x, mirrored.x, 0.5f);
            EXPECT_NEAR(v.y, mirrored.y, 0.5f);
        } else {
            EXPECT_GT((v - mirrored).length(), 30) << "turned aside by the corner";
        }
    }
}

// Box2D's default threshold would stop the normal motion of a slow-approaching ball, and it
// would slide along the wall for ever.
TEST(Bounce, AGrazingBallBouncesOffElastically) {
    for (float degrees : {0.5f, 1.0f, 3.0f, 10.0f}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        PhysicsScene s;
        s.addBox({1000, 625}, {4000, 50}, kWall);  // bottom face at y 600
        const Vec2 v0 = heading(degrees, 600);
        Node* ball = s.addBall({0, 588}, v0);
        s.step(60);
        Vec2 v = PhysicsScene::velocityOf(ball);
        EXPECT_NEAR(v.y, -v0.y, 0.01f * v0.y + 0.05f);
        EXPECT_NEAR(v.x, v0.x, 0.05f);
        EXPECT_LT(ball->position().y, 588);
    }
}

TEST(Bounce, APairsRestitutionIsTheProductOfItsMaterials) {
    struct Case {
        float ball, piece, product;
        float degrees;  // of the incoming flight
    };
    const Case cases[] = {
        {1, 0.1f, 0.1f, 90},  // a ball hitting the goal frame
        {1, 0.1f, 0.1f, 45},  // the along-the-surface part is kept
        {0.5f, 0.5f, 0.25f, 90}, {0.8f, 0.5f, 0.4f, 60}, {1, 1, 1, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ball) + " x " + std::to_string(c.piece) + " at " +
                     std::to_string(c.degrees));
        PhysicsScene s;
        s.addBox({240, 625}, {480, 50}, kWall, c.piece);
        const Vec2 v0 = heading(c.degrees, 600);
        Node* ball = s.addBall(Vec2{240, 560} - v0 * 0.1f, v0, c.ball);
        s.step(30);
        Vec2 v = PhysicsScene::velocityOf(ball);
        EXPECT_NEAR(v.y, -c.product * v0.y, 0.01f * v0.y);
        EXPECT_NEAR(v.x, v0.x, 0.5f);
    }
}

// A box sliding on a floor under gravity slows by (friction of the pair) x g.
TEST(Bounce, APairsFrictionIsTheProductOfItsMaterials) {
    struct Case {
        float box, floor;
    };
    for (const Case& c : {Case{0.5f, 0.5f}, Case{1, 0.2f}, Case{0.8f, 0.25f}, Case{1, 0}}) {
        SCOPED_TRACE(std::to_string(c.box) + " x " + std::to_string(c.floor));
        PhysicsScene s;
        const float g = 490;
        s.world()->setGravity({0, -g});
        auto floorNode = Sprite::create();
        floorNode->setTextureRect({0, 0, 2000, 20});
        auto floorBody = PhysicsBody::createBox({2000, 20}, {1, 0, c.floor});
        floorBody->setDynamic(false);
        floorNode->setPhysicsBody(std::move(floorBody));
        floorNode->setPosition(900, 90);
        s.layer()->addChild(std::move(floorNode));

        auto boxNode = Sprite::create();
        boxNode->setTextureRect({0, 0, 60, 20});
        auto boxBody = PhysicsBody::createBox({60, 20}, {1, 0, c.box});
        boxBody->setVelocity({300, 0});
        PhysicsBody* box = boxBody.get();
        boxNode->setPhysicsBody(std::move(boxBody));
        boxNode->setPosition(100, 110);
        s.layer()->addChild(std::move(boxNode));

        s.step(60);
        const float expected = std::max(0.0f, 300 - c.box * c.floor * g * 59 / 60);
        EXPECT_NEAR(box->velocity().x, expected, 6);
    }
}

// A field closed on every side with blocks, items and a sensor inside; balls shot in random
// directions, some at five times the game's speed.
TEST(Bounce, NoBallLeavesAClosedFieldInALongRandomRun) {
    PhysicsScene s;
    const float x0 = 5, y0 = 100, x1 = 475, y1 = 650;
    s.enclose(x0, y0, x1, y1);
    std::mt19937 random(20240611);
    std::vector<Rect> blocks;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col) {
            if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
                s.addStaticCircle({40.0f + 80 * col, 575.0f - 50 * row}, 12, kItem);
                continue;
            }
            Vec2 c{40.0f + 80 * col, 575.0f - 50 * row};
            s.addBox(c, {80, 50}, kBlock);
            blocks.push_back({c.x - 40, c.y - 25, 80, 50});
        }
    s.addBox({240, 625}, {130, 45}, kSensor);
    std::vector<Node*> balls;
    std::uniform_real_distribution<float> angle(0, 360);
    for (int i = 0; i < 80; ++i)
        balls.push_back(s.addBall({240, 141}, heading(angle(random), i < 60 ? 600 : 3000)));

    int frames = 0, escapes = 0;
    std::vector<bool> escaped(balls.size(), false);
    for (; frames < 20000; ++frames) {
        s.step();
        for (size_t i = 0; i < balls.size(); ++i) {
            if (escaped[i]) continue;
            Vec2 p = balls[i]->position();
            // A ball may sink into a surface by a fraction of a point, never through it.
            bool out = p.x < x0 + 8 || p.x > x1 - 8 || p.y < y0 + 8 || p.y > y1 - 8;
            for (const Rect& b : blocks)
                out = out || (p.x > b.minX() - 8 && p.x < b.maxX() + 8 && p.y > b.minY() - 8 &&
                              p.y < b.maxY() + 8);
            if (out) {
                escaped[i] = true;
                ++escapes;
            }
        }
    }
    EXPECT_EQ(frames, 20000);
    EXPECT_EQ(escapes, 0);
}
