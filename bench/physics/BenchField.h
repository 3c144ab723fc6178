#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestEngine.h"

// The match field as the benchmarks lay it out: closed on all four sides (so that balls fly
// on for ever), 30 blocks scattered over a 6 x 8 grid of 80 x 50 cells, balls of radius 10 at
// 600 points per second. The same bodies are built through the engine and through bare Box2D.
//
// Blocks fill their cells as in the match, or stand apart. Where they touch, the engine turns
// a ball's contact with a corner at a seam into one with the flat face across it and bare
// Box2D does not, so the two fly different paths and meet different numbers of blocks. Apart,
// no corner is covered and both fly the same paths, contact for contact: only then is the
// ratio of their times the engine's own cost.
namespace bench_field {

struct Piece {
    engine::Vec2 centre;
    engine::Size size;
    uint32_t category, collision, contactTest;
};

constexpr float kLeft = 5, kRight = 475, kBottom = 100, kTop = 650;
constexpr engine::Vec2 kKickOff{240, 141};
constexpr float kSpeed = 600;
constexpr float kRadius = 10;

enum class Blocks { Apart, Touching };

inline std::vector<Piece> pieces(Blocks blocks) {
    const engine::Size size =
        blocks == Blocks::Touching ? engine::Size{80, 50} : engine::Size{68, 40};
    std::vector<Piece> out;
    const float w = kRight - kLeft, h = kTop - kBottom;
    const float midX = (kLeft + kRight) / 2, midY = (kBottom + kTop) / 2;
    out.push_back({{kLeft - 25, midY}, {50, h + 100}, 1, 4, 0});
    out.push_back({{kRight + 25, midY}, {50, h + 100}, 1, 4, 0});
    out.push_back({{midX, kBottom - 25}, {w + 100, 50}, 1, 4, 0});
    out.push_back({{midX, kTop + 25}, {w + 100, 50}, 1, 4, 0});
    std::mt19937 random(30);
    std::vector<int> cells(48);
    for (int i = 0; i < 48; ++i) cells[i] = i;
    std::shuffle(cells.begin(), cells.end(), random);
    for (int i = 0; i < 30; ++i) {
        int col = cells[i] % 6, row = cells[i] / 6;
        out.push_back({{40.0f + 80 * col, 575.0f - 50 * row}, size, 2, 4, 4});
    }
    return out;
}

inline engine::Vec2 heading(float degrees) {
    float r = degrees / engine::kDegreesPerRadian;
    return {kSpeed * std::cos(r), kSpeed * std::sin(r)};
}

// Free places below the blocks and random directions, the same for both builds.
struct Launch {
    engine::Vec2 position, velocity;
};
inline std::vector<Launch> flyingBalls(int n) {
    std::mt19937 random(n);
    std::uniform_real_distribution<float> x(kLeft + 15, kRight - 15), y(kBottom + 15, 190);
    std::uniform_real_distribution<float> angle(0, 360);
    std::vector<Launch> out;
    for (int i = 0; i < n; ++i) out.push_back({{x(random), y(random)}, heading(angle(random))});
    return out;
}

// Upward directions as the player aims them, one per ball of a volley.
inline std::vector<engine::Vec2> volleyDirections(int n) {
    std::mt19937 random(n + 1);
    std::uniform_real_distribution<float> angle(15, 165);
    std::vector<engine::Vec2> out;
    for (int i = 0; i < n; ++i) out.push_back(heading(angle(random)));
    return out;
}

// --- through the engine, as the game builds it ---
class EngineField {
  public:
    explicit EngineField(Blocks blocks = Blocks::Apart) {
        auto scene = engine::PhysicsWorld::createScene();
        world_ = engine::PhysicsWorld::of(*scene);
        layer_ = scene->addChild(engine::Layer::create());
        engine_->director().runWithScene(std::move(scene));
        // The game's contact handler looks at both nodes and answers yes.
        auto listener = std::make_unique<engine::ContactListener>();
        listener->onContactBegin = [this](engine::PhysicsContact& c) {
            contacts += c.nodeA->tag() + c.nodeB->tag() > 0;
            return true;
        };
        engine_->events().addWithFixedPriority(std::move(listener), 1);
        for (const Piece& p : pieces(blocks)) {
            auto sprite = engine::Sprite::create();
            sprite->setTextureRect({0, 0, p.size.width, p.size.height});
            auto body = engine::PhysicsBody::createBox(p.size, {0.1f, 1, 0});
            body->setDynamic(false);
            body->setCategoryBitmask(p.category);
            body->setCollisionBitmask(p.collision);
            body->setContactTestBitmask(p.contactTest);
            sprite->setPhysicsBody(std::move(body));
            sprite->setPosition(p.centre);
            layer_->addChild(std::move(sprite), 0, 101);
        }
        engine_->stepFrame(false);
    }

    engine::PhysicsBody* addBall(engine::Vec2 position, engine::Vec2 velocity) {
        auto sprite = engine::Sprite::create();
        sprite->setTextureRect({0, 0, 2 * kRadius, 2 * kRadius});
        auto body = engine::PhysicsBody::createCircle(kRadius, {0.1f, 1, 0});
        body->setDynamic(true);
        body->setGravityEnable(false);
        body->setCategoryBitmask(4);
        body->setCollisionBitmask(3);
        body->setContactTestBitmask(10);
        body->setVelocity(velocity);
        engine::PhysicsBody* raw = body.get();
        sprite->setPhysicsBody(std::move(body));
        sprite->setPosition(position);
        balls_.push_back(layer_->addChild(std::move(sprite), 0, 102));
        return raw;
    }

    // The volley is over: every ball goes, and the frame that frees them runs.
    void removeBalls() {
        for (engine::Node* b : balls_) b->removeFromParent();
        balls_.clear();
        engine_->stepFrame(false);
    }

    void frame() { engine_->stepFrame(false); }
    size_t bodyCount() const { return world_->bodyCount(); }

    long contacts = 0;

  private:
    std::unique_ptr<engine::Engine> engine_ = testing_support::makeTestEngine();
    engine::PhysicsWorld* world_ = nullptr;
    engine::Layer* layer_ = nullptr;
    std::vector<engine::Node*> balls_;
};

// --- the same bodies in bare Box2D, in one world, with the same masks, the same filter
// (a ball reports or bounces with what the game's bitmasks say) and the same step ---
class RawField : public b2ContactListener {
  public:
    explicit RawField(Blocks blocks = Blocks::Apart) {
        world_.SetContactListener(this);
        for (const Piece& p : pieces(blocks)) {
            b2BodyDef def;
            def.position = engine::toMetres(p.centre);
            b2Body* body = world_.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(p.size.width / 2 / engine::kPointsPerMetre,
                         p.size.height / 2 / engine::kPointsPerMetre);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = 0.1f;
            fixture.restitution = 1;
            fixture.restitutionThreshold = 0;
            fixture.friction = 0;
            fixture.filter.categoryBits = static_cast<uint16>(p.category);
            fixture.filter.maskBits = static_cast<uint16>(p.collision | p.contactTest);
            fixture.userData.pointer = p.contactTest;  // blocks report, walls only bounce
            body->CreateFixture(&fixture);
        }
    }

    // A ball at rest waits out of the broad phase, as a user of Box2D who makes a volley on
    // one spot would keep it (disabled), and joins it when launched.
    b2Body* addBall(engine::Vec2 position, engine::Vec2 velocity) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = engine::toMetres(position);
        def.linearVelocity = engine::toMetres(velocity);
        def.gravityScale = 0;
        def.enabled = velocity.x != 0 || velocity.y != 0;
        b2Body* body = world_.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = kRadius / engine::kPointsPerMetre;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 0.1f;
        fixture.restitution = 1;
        fixture.restitutionThreshold = 0;
        fixture.friction = 0;
        fixture.filter.categoryBits = 4;
        fixture.filter.maskBits = 3 | 10;  // bounces off walls and blocks, reports blocks and goal
        body->CreateFixture(&fixture);
        balls_.push_back(body);
        return body;
    }
    static void launch(b2Body* ball, engine::Vec2 velocity) {
        ball->SetEnabled(true);
        ball->SetLinearVelocity(engine::toMetres(velocity));
    }

    void removeBalls() {
        for (b2Body* b : balls_) world_.DestroyBody(b);
        balls_.clear();
        frame();
    }

    void frame() { world_.Step(1.0f / 60, 8, 3); }
    size_t bodyCount() const { return static_cast<size_t>(world_.GetBodyCount()); }

    // What the game's handler hears: a ball meeting a block.
    void BeginContact(b2Contact* c) override {
        contacts += (c->GetFixtureA()->GetUserData().pointer |
                     c->GetFixtureB()->GetUserData().pointer) != 0;
    }

    long contacts = 0;

  private:
    b2World world_{b2Vec2(0, -9.8f)};
    std::vector<b2Body*> balls_;
};

}  // namespace bench_field
