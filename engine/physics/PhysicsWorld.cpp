#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <vector>

#include "engine/physics/ContactRules.h"
#include "engine/physics/NativeBody.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsUnits.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr Vec2 kDefaultGravity{0, -9.8f * kPointsPerMetre};
constexpr unsigned kAllChanges =
    NativeBody::kTransform | NativeBody::kType | NativeBody::kFilter | NativeBody::kMotion;

b2AABB boundsOf(const b2Shape& shape, const b2Transform& xf) {
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    const b2Vec2 margin(b2_linearSlop, b2_linearSlop);
    box.lowerBound -= margin;
    box.upperBound += margin;
    return box;
}

// Finds a static fixture that a parked body would touch, and so must not sleep through.
class StaticToucher : public b2QueryCallback {
  public:
    StaticToucher(const NativeBody& self, const b2Shape& shape, const b2Transform& xf)
        : self_(self), shape_(shape), xf_(xf) {}

    bool ReportFixture(b2Fixture* fixture) override {
        const NativeBody& other = *nativeOf(fixture);
        if (&other == &self_ || !other.owner || fixture->GetBody()->GetType() != b2_staticBody)
            return true;
        if (!ContactRules::collide(self_, other) && !ContactRules::report(self_, other))
            return true;
        b2DistanceInput in;
        in.proxyA.Set(&shape_, 0);
        in.proxyB.Set(fixture->GetShape(), 0);
        in.transformA = xf_;
        in.transformB = fixture->GetBody()->GetTransform();
        in.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        found = out.distance < b2_linearSlop;
        return !found;
    }

    bool found = false;

  private:
    const NativeBody& self_;
    const b2Shape& shape_;
    b2Transform xf_;
};

}  // namespace

struct PhysicsWorld::Impl {
    Impl() {
        world.SetContactFilter(&rules);
        world.SetContactListener(&rules);
    }

    void prepare();
    void sync(NativeBody& n);
    void create(NativeBody& n, const BodyPose& pose);
    void reshape(NativeBody& n, const BodyPose& pose);
    b2Fixture* attachFixture(NativeBody& n, const b2Shape& shape);
    bool shouldPark(const NativeBody& n, const b2Shape* shape, const b2Transform& xf,
                    b2Vec2 velocity, float gravityScale) const;
    void recheckParked(NativeBody& n);
    bool updateDynamicMasks();
    void noteStatic(const NativeBody& n);
    void buryRemoved();
    void writeBack();

    // Declared first, so that Box2D's world goes before the callbacks it holds.
    ContactRules rules;
    b2World world{toMetres(kDefaultGravity)};
    std::vector<std::unique_ptr<NativeBody>> bodies;   // by NativeBody::index
    std::vector<std::unique_ptr<NativeBody>> removed;  // during the step under way
    std::vector<NativeBody*> changed;
    bool stepping = false;

    // Where static bodies appeared or moved since the last step: parked bodies there may
    // have to wake.
    bool staticsMoved = false;
    b2AABB staticRegion;
    // Every parked body is looked at again (gravity or the dynamic bodies' masks changed).
    bool recheckAll = false;
    bool dynamicsChanged = true;
    uint32_t dynamicCategories = 0, dynamicCollisions = 0, dynamicTests = 0;
};

// --- before the step: take up what changed on the engine side ---

void PhysicsWorld::Impl::prepare() {
    if (updateDynamicMasks()) recheckAll = true;
    // Static bodies first, so that new dynamic ones see where they are.
    for (NativeBody* n : changed)
        if (!n->owner->isDynamic()) sync(*n);
    for (NativeBody* n : changed)
        if (n->owner->isDynamic()) sync(*n);
    changed.clear();
    if (staticsMoved || recheckAll) {
        for (auto& n : bodies) {
            if (!n->parked) continue;
            if (!recheckAll) {
                if (!n->fixture) continue;
                b2AABB box = boundsOf(*n->fixture->GetShape(), n->body->GetTransform());
                if (!b2TestOverlap(box, staticRegion)) continue;
            }
            recheckParked(*n);
        }
    }
    staticsMoved = false;
    recheckAll = false;
}

void PhysicsWorld::Impl::sync(NativeBody& n) {
    const unsigned changes = n.changes;
    n.changes = 0;
    PhysicsBody& owner = *n.owner;
    BodyPose pose = BodyPose::of(owner);
    if (!n.body) {
        create(n, pose);
        return;
    }
    if ((changes & NativeBody::kType) && owner.isDynamic() != n.dynamic) {
        if (n.parked) {
            n.body->SetEnabled(true);
            n.parked = false;
        }
        n.dynamic = owner.isDynamic();
        n.body->SetType(n.dynamic ? b2_dynamicBody : b2_staticBody);
        if (n.dynamic) n.body->SetLinearVelocity(toMetres(owner.velocity_));
    }
    if (changes & NativeBody::kTransform) {
        const bool reshaped = !pose.sameShapeAs(n.pose);
        if (reshaped) reshape(n, pose);
        if (reshaped || pose.position != n.body->GetPosition() || pose.angle != n.body->GetAngle())
            n.body->SetTransform(pose.position, pose.angle);
        n.pose = pose;
    }
    if ((changes & NativeBody::kFilter) && n.fixture) n.fixture->Refilter();
    if (!n.dynamic) noteStatic(n);
    if (n.parked) recheckParked(n);
}

void PhysicsWorld::Impl::create(NativeBody& n, const BodyPose& pose) {
    PhysicsBody& owner = *n.owner;
    n.dynamic = owner.isDynamic();
    b2BodyDef def;
    def.type = n.dynamic ? b2_dynamicBody : b2_staticBody;
    def.position = pose.position;
    def.angle = pose.angle;
    if (n.dynamic) def.linearVelocity = toMetres(owner.velocity_);
    def.gravityScale = owner.isGravityEnabled() ? 1.0f : 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&n);
    // Deciding before the body exists keeps a parked body out of the broad phase altogether.
    n.parked = shouldPark(n, pose.shape(), b2Transform(pose.position, b2Rot(pose.angle)),
                          def.linearVelocity, def.gravityScale);
    def.enabled = !n.parked;
    n.body = world.CreateBody(&def);
    if (const b2Shape* shape = pose.shape()) n.fixture = attachFixture(n, *shape);
    n.pose = pose;
    if (!n.dynamic) noteStatic(n);
}

b2Fixture* PhysicsWorld::Impl::attachFixture(NativeBody& n, const b2Shape& shape) {
    const PhysicsMaterial& m = n.owner->material();
    b2FixtureDef def;
    def.shape = &shape;
    def.density = m.density;
    def.friction = m.friction;
    def.restitution = m.restitution;
    // Box2D's default of 1 m/s would make a grazing bounce inelastic: a ball hitting a wall
    // at a few degrees would slide along it for ever.
    def.restitutionThreshold = 0;
    return n.body->CreateFixture(&def);
}

void PhysicsWorld::Impl::reshape(NativeBody& n, const BodyPose& pose) {
    const b2Shape* shape = pose.shape();
    if (n.fixture && shape && n.fixture->GetShape()->GetType() == shape->GetType()) {
        // In place, so that contacts under way go on instead of beginning again. Both
        // polygons are quadrilaterals, which keeps Box2D's cached contact features valid.
        if (shape->GetType() == b2Shape::e_circle)
            *static_cast<b2CircleShape*>(n.fixture->GetShape()) =
                *static_cast<const b2CircleShape*>(shape);
        else
            *static_cast<b2PolygonShape*>(n.fixture->GetShape()) =
                *static_cast<const b2PolygonShape*>(shape);
        n.body->ResetMassData();
        return;
    }
    if (n.fixture) n.body->DestroyFixture(n.fixture);
    n.fixture = shape ? attachFixture(n, *shape) : nullptr;
}

// --- parking ---

bool PhysicsWorld::Impl::shouldPark(const NativeBody& n, const b2Shape* shape,
                                    const b2Transform& xf, b2Vec2 velocity,
                                    float gravityScale) const {
    if (!n.dynamic || velocity.x != 0 || velocity.y != 0) return false;
    const b2Vec2 g = world.GetGravity();
    if (gravityScale != 0 && (g.x != 0 || g.y != 0)) return false;
    // Could any dynamic body, this one's kind included, report or bounce with it?
    if ((n.category & dynamicTests) || (n.contactTest & dynamicCategories) ||
        ((n.category & dynamicCollisions) && (n.collision & dynamicCategories)))
        return false;
    if (!shape) return true;
    StaticToucher toucher(n, *shape, xf);
    world.QueryAABB(&toucher, boundsOf(*shape, xf));
    return !toucher.found;
}

void PhysicsWorld::Impl::recheckParked(NativeBody& n) {
    const b2Shape* shape = n.fixture ? n.fixture->GetShape() : nullptr;
    if (shouldPark(n, shape, n.body->GetTransform(), n.body->GetLinearVelocity(),
                   n.body->GetGravityScale()))
        return;
    n.body->SetEnabled(true);
    n.parked = false;
}

bool PhysicsWorld::Impl::updateDynamicMasks() {
    if (!dynamicsChanged) return false;
    dynamicsChanged = false;
    uint32_t categories = 0, collisions = 0, tests = 0;
    for (auto& n : bodies) {
        if (!n->owner->isDynamic()) continue;
        categories |= n->category;
        collisions |= n->collision;
        tests |= n->contactTest;
    }
    const bool grew = (categories & ~dynamicCategories) || (collisions & ~dynamicCollisions) ||
                      (tests & ~dynamicTests);
    dynamicCategories = categories;
    dynamicCollisions = collisions;
    dynamicTests = tests;
    return grew;
}

void PhysicsWorld::Impl::noteStatic(const NativeBody& n) {
    if (!n.fixture) return;
    b2AABB box = boundsOf(*n.fixture->GetShape(), n.body->GetTransform());
    if (staticsMoved)
        staticRegion.Combine(box);
    else
        staticRegion = box;
    staticsMoved = true;
}

// --- after the step ---

void PhysicsWorld::Impl::buryRemoved() {
    for (auto& n : removed)
        if (n->body) world.DestroyBody(n->body);
    removed.clear();
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& up : bodies) {
        NativeBody& n = *up;
        if (!n.dynamic || !n.body || n.parked || !n.body->IsAwake()) continue;
        const b2Vec2 p = n.body->GetPosition();
        const float angle = n.body->GetAngle();
        if (p == n.pose.position && angle == n.pose.angle) continue;
        BodyPose::writeBack(*n.owner, p, angle - n.pose.angle);
        n.pose.position = p;
        n.pose.angle = angle;
    }
}

// --- the engine's side ---

std::unique_ptr<Scene> PhysicsWorld::createScene() {
    auto scene = Scene::create();
    scene->setWorld(std::make_unique<PhysicsWorld>());
    return scene;
}

PhysicsWorld* PhysicsWorld::of(const Scene& scene) {
    return dynamic_cast<PhysicsWorld*>(scene.world());
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Box2D frees its bodies with its world; the engine's bodies keep their velocity and
    // forget the world.
    for (auto& n : impl_->bodies) {
        if (!n->owner) continue;
        n->owner->velocity_ = n->owner->velocity();
        n->owner->native_ = nullptr;
        n->owner->world_ = nullptr;
    }
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    w.prepare();
    w.stepping = true;
    w.rules.beginStep();
    w.world.Step(dt, kVelocityIterations, kPositionIterations);
    w.stepping = false;
    w.buryRemoved();
    w.writeBack();
}

bool PhysicsWorld::isStepping() const {
    return impl_->stepping;
}

Vec2 PhysicsWorld::gravity() const {
    return toPoints(impl_->world.GetGravity());
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    impl_->world.SetGravity(toMetres(gravity));
    impl_->recheckAll = true;
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size() + impl_->removed.size();
}

void PhysicsWorld::addBody(PhysicsBody& body) {
    auto n = std::make_unique<NativeBody>();
    n->owner = &body;
    n->category = body.categoryBitmask();
    n->collision = body.collisionBitmask();
    n->contactTest = body.contactTestBitmask();
    n->restitution = body.material().restitution;
    n->friction = body.material().friction;
    n->dynamic = body.isDynamic();
    n->index = impl_->bodies.size();
    n->changes = kAllChanges;
    body.native_ = n.get();
    body.world_ = this;
    impl_->changed.push_back(n.get());
    impl_->bodies.push_back(std::move(n));
    if (body.isDynamic()) impl_->dynamicsChanged = true;
}

void PhysicsWorld::removeBody(PhysicsBody& body) {
    Impl& w = *impl_;
    NativeBody* n = body.native_;
    body.velocity_ = body.velocity();
    body.native_ = nullptr;
    body.world_ = nullptr;
    if (n->changes) std::erase(w.changed, n);
    n->changes = 0;

    std::unique_ptr<NativeBody> owned = std::move(w.bodies[n->index]);
    if (n->index + 1 != w.bodies.size()) {
        w.bodies[n->index] = std::move(w.bodies.back());
        w.bodies[n->index]->index = n->index;
    }
    w.bodies.pop_back();
    if (body.isDynamic()) w.dynamicsChanged = true;

    if (w.stepping) {
        // Box2D may not lose a body inside its step; until the step ends the body only
        // stops meeting anything new.
        w.rules.noteRemoval(*n);
        w.removed.push_back(std::move(owned));
    } else {
        n->owner = nullptr;
        if (n->body) w.world.DestroyBody(n->body);
    }
}

void PhysicsWorld::bodyChanged(PhysicsBody& body, unsigned changes) {
    NativeBody* n = body.native_;
    if (!n) return;
    if (!n->changes) impl_->changed.push_back(n);
    n->changes |= changes;
    if (changes & (NativeBody::kType | NativeBody::kFilter)) impl_->dynamicsChanged = true;
}

}  // namespace engine
