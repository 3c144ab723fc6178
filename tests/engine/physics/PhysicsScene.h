/*
 * Builds a running game world without a window, in which physics tests place walls, blocks and
 * balls, step frames and read back what happened. The constructor starts an engine, hands it a
 * scene and registers a listener; the add helpers then hang sprites with bodies in that scene and
 * return plain pointers to them. Each contact that begins during a step is logged first and then
 * answered by the test's callback or by a fixed answer. The mask constants decide which pieces
 * bounce off each other and which are reported.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestEngine.h"

namespace physics_test {

struct Masks {
    uint32_t category, collision, contactTest;
};

// The game's own bitmasks: walls 1, blocks and items 2, balls 4, goal sensor 8.
constexpr Masks kWall{1, 4, 0};
// A ball's collision mask 3 covers categories 1 and 2, and its contact test mask 10 covers 2 and
// 8. So a ball and a block both bounce and report, while a wall (1 & 10 is 0, and its own test
// mask is 0) bounces without a report.
constexpr Masks kBlock{2, 4, 4};
// The collision mask is 0 although a ball's includes category 2: a bounce needs both sides to
// agree, so a ball is reported here but flies through.
constexpr Masks kItem{2, 0, 4};
constexpr Masks kSensor{8, 0, 4};
constexpr Masks kBall{4, 3, 10};

// A velocity of `speed` along `degrees`, counter-clockwise from +x.
inline engine::Vec2 heading(float degrees, float speed) {
    float r = degrees / engine::kDegreesPerRadian;
    return {speed * std::cos(r), speed * std::sin(r)};
}

inline void applyMasks(engine::PhysicsBody& body, Masks m) {
    body.setCategoryBitmask(m.category);
    body.setCollisionBitmask(m.collision);
    body.setContactTestBitmask(m.contactTest);
}

// The pointers serve to tell nodes apart; an entry stays in the log after its node has been
// removed, so don't dereference them then.
struct ContactSeen {
    engine::Node* nodeA;
    engine::Node* nodeB;
    uint64_t frame;
};

// A running scene with a physics world and one layer, on a headless engine, with a fixed
// priority contact listener that logs every event and answers with `answer` (or `onContact`).
class PhysicsScene {
  public:
    PhysicsScene() {
        auto scene = engine::PhysicsWorld::createScene();
        // The plain pointers are taken before the scene is moved into the director, which owns it
        // from then on.
        scene_ = scene.get();
        world_ = engine::PhysicsWorld::of(*scene);
        layer_ = scene->addChild(engine::Layer::create());
        engine_->director().runWithScene(std::move(scene));
        auto listener = std::make_unique<engine::ContactListener>();
        // The lambda keeps `this`, so a PhysicsScene must stay at one address for as long as its
        // engine runs.
        listener->onContactBegin = [this](engine::PhysicsContact& c) {
            // Logged before the callback runs, so the entry exists even if the callback removes
            // one of the nodes.
            contacts.push_back({c.nodeA, c.nodeB, engine_->frameIndex()});
            return onContact ? onContact(c) : answer;
        };
        engine_->events().addWithFixedPriority(std::move(listener), 1);
    }

    // An invisible static piece of `size` whose body is a box of the same size.
    engine::Sprite* addBox(engine::Vec2 position, engine::Size size, Masks masks,
                           float restitution = 1, engine::Node* parent = nullptr) {
        auto sprite = untextured(size);
        auto body = engine::PhysicsBody::createBox(size, {0.1f, restitution, 0});
        body->setDynamic(false);
        applyMasks(*body, masks);
        sprite->setPhysicsBody(std::move(body));
        sprite->setPosition(position);
        return (parent ? parent : layer_)->addChild(std::move(sprite));
    }

    engine::Sprite* addStaticCircle(engine::Vec2 position, float radius, Masks masks) {
        auto sprite = untextured({2 * radius, 2 * radius});
        auto body = engine::PhysicsBody::createCircle(radius, {0.1f, 1, 0});
        body->setDynamic(false);
        applyMasks(*body, masks);
        sprite->setPhysicsBody(std::move(body));
        sprite->setPosition(position);
        return layer_->addChild(std::move(sprite));
    }

    // A ball as the game makes it: radius 10, dynamic, gravity off.
    engine::Sprite* addBall(engine::Vec2 position, engine::Vec2 velocity, float restitution = 1,
                            Masks masks = kBall) {
        auto sprite = untextured({20, 20});
        auto body = engine::PhysicsBody::createCircle(10, {0.1f, restitution, 0});
        body->setDynamic(true);
        body->setGravityEnable(false);
        applyMasks(*body, masks);
        body->setVelocity(velocity);
        sprite->setPhysicsBody(std::move(body));
        sprite->setPosition(position);
        return layer_->addChild(std::move(sprite));
    }

    // Four walls around x0..x1, y0..y1, each 50 thick.
    void enclose(float x0, float y0, float x1, float y1, Masks masks = kWall) {
        // The inner faces lie exactly on the given bounds, and the extra 100 of length closes the
        // corners. With 5, 100, 475, 650 the left wall is centred at x -20 and spans x -45 to 5
        // and y 50 to 700.
        const float w = x1 - x0, h = y1 - y0;
        addBox({x0 - 25, (y0 + y1) / 2}, {50, h + 100}, masks);
        addBox({x1 + 25, (y0 + y1) / 2}, {50, h + 100}, masks);
        addBox({(x0 + x1) / 2, y0 - 25}, {w + 100, 50}, masks);
        addBox({(x0 + x1) / 2, y1 + 25}, {w + 100, 50}, masks);
    }

    static engine::PhysicsBody& bodyOf(engine::Node* node) {
        // The cast is unchecked: the node must carry a PhysicsBody.
        return *static_cast<engine::PhysicsBody*>(node->physicsBody());
    }
    static engine::Vec2 velocityOf(engine::Node* node) { return bodyOf(node).velocity(); }

    void step(int frames = 1) { testing_support::stepFrames(*engine_, frames); }

    engine::Engine& engine() { return *engine_; }
    engine::Scene* scene() const { return scene_; }
    engine::Layer* layer() const { return layer_; }
    engine::PhysicsWorld* world() const { return world_; }

    // Grows over all steps and is not cleared between them.
    std::vector<ContactSeen> contacts;
    bool answer = true;
    std::function<bool(engine::PhysicsContact&)> onContact;

  private:
    static std::unique_ptr<engine::Sprite> untextured(engine::Size size) {
        auto sprite = engine::Sprite::create();
        sprite->setTextureRect({0, 0, size.width, size.height});
        sprite->setOpacity(0);
        return sprite;
    }

    // Initialised before the constructor's body runs, which relies on it. Being declared after the
    // log and the callback, it is destroyed before them, so the listener's targets outlive the
    // engine.
    std::unique_ptr<engine::Engine> engine_ = testing_support::makeTestEngine();
    engine::Scene* scene_ = nullptr;
    engine::Layer* layer_ = nullptr;
    engine::PhysicsWorld* world_ = nullptr;
};

}  // namespace physics_test
