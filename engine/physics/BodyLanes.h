#pragma once

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <memory>
#include <vector>

#include "engine/physics/NativeBody.h"

namespace engine {

class BodyPose;
class ContactRules;

// The Box2D worlds behind one engine world. Balls that cannot meet each other still cost a
// broad-phase pair whenever two come close, and a thousand of them flying together spend
// most of a step on those pairs and on walking each other's contacts. So bodies that meet
// no dynamic body ("loners") fly in lanes of a few dozen: Box2D worlds of their own, each
// with a copy of every static body. Every other dynamic body shares lane 0 with the static
// bodies. All contacts go through the same rules, and lanes step one after another.
class BodyLanes {
  public:
    static constexpr int kLaneSize = 32;

    BodyLanes(ContactRules& rules, b2Vec2 gravity);
    ~BodyLanes();

    // Lane 0: the static bodies, and every dynamic body that is not a loner.
    const b2World& shared() const { return *lanes_[0].world; }
    b2Vec2 gravity() const { return gravity_; }
    void setGravity(b2Vec2 gravity);

    // Makes the body as `def` says (a static one in every lane), with the pose's shape.
    void create(NativeBody& n, b2BodyDef def, const BodyPose& pose, bool loner);
    void destroy(NativeBody& n);
    void setTransform(NativeBody& n, b2Vec2 position, float angle);
    void setShape(NativeBody& n, const BodyPose& pose);
    void refilter(NativeBody& n);
    void setDynamic(NativeBody& n, bool dynamic, b2Vec2 velocity, bool loner);
    // A loner that may now meet other dynamic bodies joins them in lane 0.
    void moveToSharedLane(NativeBody& n);

    void step(float dt, int velocityIterations, int positionIterations);
    // Drops empty lanes at the end (not while stepping).
    void trim();

  private:
    struct Lane {
        std::unique_ptr<b2World> world;
        int dynamics = 0;
    };

    int laneFor(bool loner);
    void addLane();
    b2Fixture* attach(b2Body& body, const b2Shape& shape, const NativeBody& n);
    template <class F>
    void forEachPart(NativeBody& n, F&& apply);
    NativeBody::Copy copyInto(b2World& world, NativeBody& n);
    void addStatic(NativeBody& n);
    void dropStatic(NativeBody& n);

    ContactRules& rules_;
    b2Vec2 gravity_;
    std::vector<Lane> lanes_;
    std::vector<NativeBody*> statics_;
};

}  // namespace engine
