#pragma once

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <memory>

#include "engine/physics/NativeBody.h"

namespace engine {

class BodyPose;
class ContactRules;

// The one Box2D world behind an engine world. Every body lives in it, so contacts happen
// and are reported exactly as Box2D orders them; the engine adds its rules through the
// world's filter and listener.
class NativeWorld {
  public:
    NativeWorld(ContactRules& rules, b2Vec2 gravity);
    ~NativeWorld();

    const b2World& world() const { return *world_; }
    b2Vec2 gravity() const { return world_->GetGravity(); }
    void setGravity(b2Vec2 gravity) { world_->SetGravity(gravity); }

    // Makes the body as `def` says, with the pose's shape.
    void create(NativeBody& n, b2BodyDef def, const BodyPose& pose);
    void destroy(NativeBody& n);
    void setShape(NativeBody& n, const BodyPose& pose);
    void setDynamic(NativeBody& n, bool dynamic, b2Vec2 velocity);
    // The body's masks changed: its fixture's kind follows at once, also in a step.
    void masksChanged(NativeBody& n);

    void step(float dt, int velocityIterations, int positionIterations) {
        world_->Step(dt, velocityIterations, positionIterations);
    }

  private:
    b2Fixture* attach(b2Body& body, const b2Shape& shape, const NativeBody& n);

    ContactRules& rules_;
    std::unique_ptr<b2World> world_;
};

}  // namespace engine
