#include "engine/physics/NativeWorld.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/BodyPose.h"
#include "engine/physics/ContactRules.h"

namespace engine {

NativeWorld::NativeWorld(ContactRules& rules, b2Vec2 gravity)
    : rules_(rules), world_(std::make_unique<b2World>(gravity)) {
    world_->SetContactFilter(&rules);
    world_->SetContactListener(&rules);
}

// The world frees its bodies; Box2D calls no listener from its destructor.
NativeWorld::~NativeWorld() = default;

b2Fixture* NativeWorld::attach(b2Body& body, const b2Shape& shape, const NativeBody& n) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = n.density;
    def.friction = n.friction;
    def.restitution = n.restitution;
    // Box2D's default of 1 m/s would make a grazing bounce inelastic: a ball hitting a wall
    // at a few degrees would slide along it for ever.
    def.restitutionThreshold = 0;
    // The contact filter asks for both sides of every candidate pair: reading the engine's
    // side from the fixture spares a visit to the body's last cache line.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&n) | rules_.kindOf(n);
    return body.CreateFixture(&def);
}

void NativeWorld::masksChanged(NativeBody& n) {
    if (n.fixture)
        n.fixture->GetUserData().pointer = reinterpret_cast<uintptr_t>(&n) | rules_.kindOf(n);
}

void NativeWorld::create(NativeBody& n, b2BodyDef def, const BodyPose& pose) {
    def.userData.pointer = reinterpret_cast<uintptr_t>(&n);
    n.body = world_->CreateBody(&def);
    n.fixture = pose.shape() ? attach(*n.body, *pose.shape(), n) : nullptr;
}

void NativeWorld::destroy(NativeBody& n) {
    if (!n.body) return;
    world_->DestroyBody(n.body);
    n.body = nullptr;
    n.fixture = nullptr;
}

void NativeWorld::setShape(NativeBody& n, const BodyPose& pose) {
    const b2Shape* shape = pose.shape();
    b2Body& body = *n.body;
    if (n.fixture && shape && n.fixture->GetShape()->GetType() == shape->GetType()) {
        // In place, so that contacts under way go on instead of beginning again. Both
        // polygons are quadrilaterals, which keeps Box2D's cached contact features valid.
        if (shape->GetType() == b2Shape::e_circle)
            *static_cast<b2CircleShape*>(n.fixture->GetShape()) =
                *static_cast<const b2CircleShape*>(shape);
        else
            *static_cast<b2PolygonShape*>(n.fixture->GetShape()) =
                *static_cast<const b2PolygonShape*>(shape);
        body.ResetMassData();
        return;
    }
    if (n.fixture) body.DestroyFixture(n.fixture);
    n.fixture = shape ? attach(body, *shape, n) : nullptr;
}

void NativeWorld::setDynamic(NativeBody& n, bool dynamic, b2Vec2 velocity) {
    n.body->SetType(dynamic ? b2_dynamicBody : b2_staticBody);
    if (dynamic) n.body->SetLinearVelocity(velocity);
}

}  // namespace engine
