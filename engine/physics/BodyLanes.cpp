/*
 * Spreads bodies over several Box2D worlds, the lanes, which are stepped one after another. Lane 0
 * takes the static bodies and the others that are not loners; a loner goes to the first lane with
 * room. Bodies in different worlds cannot touch, so a static body has a copy in each lane above 0,
 * and changes to it go to the original and its copies alike. Copies stand in lane order,
 * copies[k-1] for lane k, and each lane's count of dynamics decides whether it has room, is
 * stepped or can be trimmed.
 */
#include "engine/physics/BodyLanes.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/BodyPose.h"
#include "engine/physics/ContactRules.h"

namespace engine {

BodyLanes::BodyLanes(ContactRules& rules, b2Vec2 gravity) : rules_(rules), gravity_(gravity) {
    addLane();
}

// The worlds free their bodies; Box2D calls no listener from its destructor.
BodyLanes::~BodyLanes() = default;

void BodyLanes::setGravity(b2Vec2 gravity) {
    gravity_ = gravity;
    for (Lane& lane : lanes_) lane.world->SetGravity(gravity);
}

// A body that is not static has no copies, so only the original is visited. The body must exist;
// fixtures go by reference, so that apply can replace them.
template <class F>
void BodyLanes::forEachPart(NativeBody& n, F&& apply) {
    apply(*n.body, n.fixture);
    for (NativeBody::Copy& c : n.copies) apply(*c.body, c.fixture);
}

b2Fixture* BodyLanes::attach(b2Body& body, const b2Shape& shape, const NativeBody& n) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = n.density;
    def.friction = n.friction;
    def.restitution = n.restitution;
    // Box2D's default of 1 m/s would make a grazing bounce inelastic: a ball hitting a wall
    // at a few degrees would slide along it for ever.
    def.restitutionThreshold = 0;
    // Box2D clones the shape here, so a caller may pass a local one.
    return body.CreateFixture(&def);
}

void BodyLanes::addLane() {
    Lane lane;
    lane.world = std::make_unique<b2World>(gravity_);
    lane.world->SetContactFilter(&rules_);
    lane.world->SetContactListener(&rules_);
    lanes_.push_back(std::move(lane));
    if (lanes_.size() == 1) return;
    for (NativeBody* s : statics_) s->copies.push_back(copyInto(*lanes_.back().world, *s));
}

NativeBody::Copy BodyLanes::copyInto(b2World& world, NativeBody& n) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = n.body->GetPosition();
    def.angle = n.body->GetAngle();
    // Copies point at the original's record, so a contact with either leads to the same
    // NativeBody, which must keep its address meanwhile.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&n);
    b2Body* body = world.CreateBody(&def);
    b2Fixture* fixture = n.fixture ? attach(*body, *n.fixture->GetShape(), n) : nullptr;
    return {body, fixture};
}

// Bodies that are not loners share lane 0 even past kLaneSize. With lanes 0 and 1 both full, a
// loner gets a new lane, index 2.
int BodyLanes::laneFor(bool loner) {
    if (!loner) return 0;
    for (size_t k = 0; k < lanes_.size(); ++k)
        if (lanes_[k].dynamics < kLaneSize) return static_cast<int>(k);
    addLane();
    return static_cast<int>(lanes_.size()) - 1;
}

void BodyLanes::addStatic(NativeBody& n) {
    n.staticIndex = statics_.size();
    statics_.push_back(&n);
    for (size_t k = 1; k < lanes_.size(); ++k) n.copies.push_back(copyInto(*lanes_[k].world, n));
}

// Fills the gap with the last entry instead of shifting: dropping A from A, B, C leaves C, B, and
// C's index becomes 0.
void BodyLanes::dropStatic(NativeBody& n) {
    for (NativeBody::Copy& c : n.copies) c.body->GetWorld()->DestroyBody(c.body);
    n.copies.clear();
    NativeBody* last = statics_.back();
    statics_[n.staticIndex] = last;
    last->staticIndex = n.staticIndex;
    statics_.pop_back();
}

void BodyLanes::create(NativeBody& n, b2BodyDef def, const BodyPose& pose, bool loner) {
    def.userData.pointer = reinterpret_cast<uintptr_t>(&n);
    const bool isStatic = def.type == b2_staticBody;
    n.lane = isStatic ? 0 : laneFor(loner);
    n.body = lanes_[n.lane].world->CreateBody(&def);
    // The fixture must be set before addStatic(), which takes the shape for the copies from it.
    n.fixture = pose.shape() ? attach(*n.body, *pose.shape(), n) : nullptr;
    if (isStatic)
        addStatic(n);
    else
        ++lanes_[n.lane].dynamics;
}

void BodyLanes::destroy(NativeBody& n) {
    if (!n.body) return;
    if (n.body->GetType() == b2_staticBody)
        dropStatic(n);
    else
        --lanes_[n.lane].dynamics;
    lanes_[n.lane].world->DestroyBody(n.body);
    n.body = nullptr;
    n.fixture = nullptr;
}

void BodyLanes::setTransform(NativeBody& n, b2Vec2 position, float angle) {
    forEachPart(n, [&](b2Body& body, b2Fixture*&) { body.SetTransform(position, angle); });
}

void BodyLanes::setShape(NativeBody& n, const BodyPose& pose) {
    const b2Shape* shape = pose.shape();
    forEachPart(n, [&](b2Body& body, b2Fixture*& fixture) {
        if (fixture && shape && fixture->GetShape()->GetType() == shape->GetType()) {
            // In place, so that contacts under way go on instead of beginning again. Both
            // polygons are quadrilaterals, which keeps Box2D's cached contact features valid.
            if (shape->GetType() == b2Shape::e_circle)
                *static_cast<b2CircleShape*>(fixture->GetShape()) =
                    *static_cast<const b2CircleShape*>(shape);
            else
                *static_cast<b2PolygonShape*>(fixture->GetShape()) =
                    *static_cast<const b2PolygonShape*>(shape);
            // The shape was overwritten without Box2D knowing, so mass and inertia are worked out
            // again from it.
            body.ResetMassData();
            return;
        }
        if (fixture) body.DestroyFixture(fixture);
        fixture = shape ? attach(body, *shape, n) : nullptr;
    });
}

void BodyLanes::refilter(NativeBody& n) {
    forEachPart(n, [](b2Body&, b2Fixture*& fixture) {
        if (fixture) fixture->Refilter();
    });
}

void BodyLanes::setDynamic(NativeBody& n, bool dynamic, b2Vec2 velocity, bool loner) {
    (void)loner;  // a body turned dynamic stays in lane 0, where the static ones live
    if (dynamic) {
        dropStatic(n);
        n.body->SetType(b2_dynamicBody);
        // Comes after SetType(), because Box2D ignores a velocity given to a static body.
        n.body->SetLinearVelocity(velocity);
        ++lanes_[0].dynamics;
    } else {
        // Static originals live in lane 0, so the body moves there first. From lane 2 with 5
        // dynamics, and 3 in lane 0, the counts become 4 and 4; the decrement then brings lane 0
        // back to 3.
        moveToSharedLane(n);
        --lanes_[0].dynamics;
        n.body->SetType(b2_staticBody);
        addStatic(n);
    }
}

void BodyLanes::moveToSharedLane(NativeBody& n) {
    if (n.lane == 0 || !n.body) return;
    // A body cannot change worlds: make it anew in lane 0, as it is now.
    b2Body& old = *n.body;
    b2BodyDef def;
    def.type = old.GetType();
    def.position = old.GetPosition();
    def.angle = old.GetAngle();
    def.linearVelocity = old.GetLinearVelocity();
    def.angularVelocity = old.GetAngularVelocity();
    def.awake = old.IsAwake();
    def.enabled = old.IsEnabled();
    def.gravityScale = old.GetGravityScale();
    def.bullet = old.IsBullet();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&n);
    // Held by value, since the old shape dies with the old body before the new one is made.
    b2CircleShape circle;
    b2PolygonShape polygon;
    const b2Shape* shape = nullptr;
    if (n.fixture && n.fixture->GetType() == b2Shape::e_circle) {
        circle = *static_cast<const b2CircleShape*>(n.fixture->GetShape());
        shape = &circle;
    } else if (n.fixture) {
        polygon = *static_cast<const b2PolygonShape*>(n.fixture->GetShape());
        shape = &polygon;
    }
    --lanes_[n.lane].dynamics;
    lanes_[n.lane].world->DestroyBody(&old);
    n.lane = 0;
    n.body = lanes_[0].world->CreateBody(&def);
    n.fixture = shape ? attach(*n.body, *shape, n) : nullptr;
    ++lanes_[0].dynamics;
}

void BodyLanes::step(float dt, int velocityIterations, int positionIterations) {
    // Lane 0 is stepped even without dynamics; any other such lane holds only static copies, with
    // nothing to move.
    for (size_t k = 0; k < lanes_.size(); ++k)
        if (k == 0 || lanes_[k].dynamics > 0)
            lanes_[k].world->Step(dt, velocityIterations, positionIterations);
}

// Only lanes at the end go, so the lane numbers kept in bodies stay right: counts of 5, 0, 2 keep
// all three lanes, while 5, 2, 0 lose the last.
void BodyLanes::trim() {
    while (lanes_.size() > 1 && lanes_.back().dynamics == 0) {
        // The world frees the copies in it.
        for (NativeBody* s : statics_) s->copies.pop_back();
        lanes_.pop_back();
    }
}

}  // namespace engine
