#include "engine/physics/PhysicsWorld.h"
#include "engine/core/NodeServices.h"

#include <box2d/b2_collision.h>

#include <algorithm>
#include <vector>

#include "engine/physics/ContactRules.h"
#include "engine/physics/DynamicMasks.h"
#include "engine/physics/NativeBody.h"
#include "engine/physics/NativeWorld.h"
#include "engine/physics/Parking.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/TurnGroup.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr Vec2 kDefaultGravity{0, -9.8f * kPointsPerMetre};
constexpr unsigned kAllChanges = NativeBody::kTransform | NativeBody::kType | NativeBody::kFilter |
                                 NativeBody::kMotion | NativeBody::kRotation;

// A circle anchored at its centre: turning its node changes nothing of its body.
bool turnsInPlace(const NativeBody& n) {
    return n.turnsInPlace;
}

void poseChanged(NativeBody& n) {
    n.turnsInPlace = n.pose.turnsUnseen() && n.pose.anchorToCentre == b2Vec2_zero;
    if (n.group && !n.turnsInPlace) n.group->tellOneByOne();
}

// The place of the body's first change noticed in `window`, its group's turn included, or 0.
uint64_t noticedPlace(const NativeBody& n, uint64_t window) {
    if (n.noticedIn == window) return n.noticedAt;
    return n.group ? n.group->placeOf(n.groupIndex, window) : 0;
}

void setPose(NativeBody& n, const BodyPose& pose) {
    n.pose = pose;
    poseChanged(n);
}

b2AABB boundsOf(const b2Fixture& fixture) {
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), 0);
    const b2Vec2 margin(b2_linearSlop, b2_linearSlop);
    box.lowerBound -= margin;
    box.upperBound += margin;
    return box;
}

}  // namespace

struct PhysicsWorld::Impl {
    void prepare();
    void syncDynamics();
    void sync(NativeBody& n);
    void create(NativeBody& n, const BodyPose& pose);
    bool mayPark(const NativeBody& n, const b2Shape* shape, const b2Transform& xf, b2Vec2 velocity,
                 float gravityScale) const {
        return Parking::mayPark(n, shape, xf, velocity, gravityScale, native.world(), masks);
    }
    void recheckParked(NativeBody& n);
    void noteStatic(const NativeBody& n);
    // Whether the body moves its node after a step, kept beside the list of bodies.
    void noteFlying(const NativeBody& n) { flying[n.index] = n.dynamic && n.body && !n.parked; }
    void writeBack();

    // Declared first, so that the Box2D worlds go before the callbacks they hold.
    ContactRules rules;
    NativeWorld native{rules, toMetres(kDefaultGravity)};
    DynamicMasks masks;
    std::vector<std::unique_ptr<NativeBody>> bodies;  // by NativeBody::index
    // By NativeBody::index: simulated and dynamic. The write-back reads this instead of every
    // record, so that a thousand parked balls and the board cost it next to nothing.
    std::vector<uint8_t> flying;
    std::vector<std::unique_ptr<NativeBody>> removed;  // during the step under way
    std::vector<TurnGroup*> groups;
    std::vector<NativeBody*> changed;  // in the order of their first notice
    uint64_t notices = 0;              // numbers each body's first notice
    bool stepping = false;

    // Where static bodies appeared or moved since the last step: parked bodies there may
    // have to wake.
    bool staticsMoved = false;
    b2AABB staticRegion;
    // Every parked body is looked at again (gravity or the dynamic bodies' masks changed).
    bool recheckAll = false;
    bool dynamicsChanged = true;
    // Counts the preparations; a body notes the one in which it last decided whether to park.
    uint64_t preparation = 0;
};

// --- before the step: take up what changed on the engine side ---

void PhysicsWorld::Impl::prepare() {
    ++preparation;
    if (dynamicsChanged) {
        dynamicsChanged = false;
        if (masks.update()) recheckAll = true;
    }
    // Static bodies first, so that new dynamic ones see where they are.
    for (NativeBody* n : changed)
        if (!n->owner->isDynamic()) sync(*n);
    syncDynamics();
    changed.clear();
    if (staticsMoved || recheckAll) {
        for (auto& n : bodies) {
            // A body that decided in this preparation did so with the statics and masks as
            // they are now: asking again would only repeat the answer (a whole volley made
            // in one frame would be looked at twice).
            if (!n->parked || n->decidedIn == preparation) continue;
            if (!recheckAll && (!n->fixture || !b2TestOverlap(boundsOf(*n->fixture), staticRegion)))
                continue;
            recheckParked(*n);
        }
    }
    staticsMoved = false;
    recheckAll = false;
}

void PhysicsWorld::Impl::syncDynamics() {
    if (!staticsMoved && !recheckAll) {
        for (NativeBody* n : changed)
            if (n->owner->isDynamic()) sync(*n);
        return;
    }
    // Parked circles turned in place since the last step are not listed (nothing of them
    // changed), but each may wake now, and wakes where its turn came among the changes, as
    // if it had been listed: the order in which bodies join the broad phase is the order in
    // which Box2D pairs them.
    std::vector<std::pair<uint64_t, NativeBody*>> turned;
    for (auto& n : bodies)
        if (n->parked && !n->changes)
            if (const uint64_t at = noticedPlace(*n, preparation)) turned.push_back({at, n.get()});
    std::sort(turned.begin(), turned.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    auto next = turned.begin();
    for (NativeBody* n : changed) {
        if (!n->owner->isDynamic()) continue;
        for (; next != turned.end() && next->first < n->noticedAt; ++next)
            recheckParked(*next->second);
        sync(*n);
    }
    for (; next != turned.end(); ++next) recheckParked(*next->second);
}

void PhysicsWorld::Impl::sync(NativeBody& n) {
    const unsigned changes = n.changes;
    n.changes = 0;
    PhysicsBody& owner = *n.owner;
    if (!n.body) {
        create(n, BodyPose::of(owner));
        return;
    }
    if ((changes & NativeBody::kType) && owner.isDynamic() != n.dynamic) {
        if (n.parked) {
            n.body->SetEnabled(true);
            n.parked = false;
        }
        n.dynamic = owner.isDynamic();
        native.setDynamic(n, n.dynamic, toMetres(owner.velocity_));
        noteFlying(n);
    }
    // A circle turned about its own centre changes nothing in the world (see below), and the
    // game turns every ball in flight every frame: its pose is not even worked out again.
    const bool turnedInPlace = !(changes & NativeBody::kTransform) && turnsInPlace(n);
    if ((changes & (NativeBody::kTransform | NativeBody::kRotation)) && !turnedInPlace) {
        BodyPose pose = BodyPose::of(owner);
        if (!(changes & NativeBody::kTransform)) {
            // Only the node's rotation changed: the body stays where the simulation has it,
            // moved only as far as the turn carries the centre around the anchor (not at all
            // for a centred anchor). Recomputing it through points would lose the last bits.
            pose.position = n.body->GetPosition() + (pose.anchorToCentre - n.pose.anchorToCentre);
            // A circle is the same at every angle, so its body keeps the angle it has: setting
            // it would make Box2D refit and pair the body again, which changes the order in
            // which a step finds its contacts. A turn for show must not change the game.
            if (pose.turnsUnseen() && pose.sameShapeAs(n.pose)) pose.angle = n.body->GetAngle();
        }
        const bool reshaped = !pose.sameShapeAs(n.pose);
        if (reshaped) native.setShape(n, pose);
        if (reshaped || pose.position != n.body->GetPosition() || pose.angle != n.body->GetAngle())
            n.body->SetTransform(pose.position, pose.angle);
        setPose(n, pose);
    }
    if ((changes & NativeBody::kFilter) && n.fixture) n.fixture->Refilter();
    // A static circle turned in place (an item spinning for show) is where it was: no
    // waiting body near it needs to be asked again.
    const bool moved =
        (changes & (NativeBody::kTransform | NativeBody::kRotation)) && !turnedInPlace;
    if (!n.dynamic && (moved || (changes & (NativeBody::kType | NativeBody::kFilter))))
        noteStatic(n);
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
    // Deciding before the body exists keeps a parked body out of the broad phase altogether.
    n.parked = mayPark(n, pose.shape(), b2Transform(pose.position, b2Rot(pose.angle)),
                       def.linearVelocity, def.gravityScale);
    n.decidedIn = preparation;
    def.enabled = !n.parked;
    native.create(n, def, pose);
    setPose(n, pose);
    noteFlying(n);
    if (!n.dynamic) noteStatic(n);
}

void PhysicsWorld::Impl::recheckParked(NativeBody& n) {
    n.decidedIn = preparation;
    const b2Shape* shape = n.fixture ? n.fixture->GetShape() : nullptr;
    if (mayPark(n, shape, n.body->GetTransform(), n.body->GetLinearVelocity(),
                n.body->GetGravityScale()))
        return;
    n.body->SetEnabled(true);
    n.parked = false;
    noteFlying(n);
}

void PhysicsWorld::Impl::noteStatic(const NativeBody& n) {
    if (!n.fixture) return;
    const b2AABB box = boundsOf(*n.fixture);
    if (staticsMoved)
        staticRegion.Combine(box);
    else
        staticRegion = box;
    staticsMoved = true;
}

// --- after the step: dynamic bodies move their nodes ---

void PhysicsWorld::Impl::writeBack() {
    BodyPose::ParentSpace space;
    const size_t count = bodies.size();
    for (size_t i = 0; i < count; ++i) {
        if (!flying[i]) continue;
        NativeBody& n = *bodies[i];
        if (!n.body->IsAwake()) continue;
        const b2Vec2 p = n.body->GetPosition();
        const float angle = n.body->GetAngle();
        if (p == n.pose.position && angle == n.pose.angle) continue;
        BodyPose::writeBack(*n.owner, p, angle - n.pose.angle, space);
        if (angle != n.pose.angle) {
            n.pose.anchorToCentre = BodyPose::anchorToCentreOf(*n.owner);
            poseChanged(n);
        }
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

void PhysicsWorld::attachServices(NodeServices& services) {
    impl_->rules.setDispatcher(&services.events);
}

PhysicsWorld::~PhysicsWorld() {
    // Box2D frees its bodies with its worlds; the engine's bodies keep their velocity and
    // forget the world.
    for (TurnGroup* g : impl_->groups) g->worldGone();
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
    w.native.step(dt, kVelocityIterations, kPositionIterations);
    w.stepping = false;
    // Box2D may not lose a body inside its step: those removed in it go now.
    for (auto& n : w.removed) w.native.destroy(*n);
    w.removed.clear();
    w.writeBack();
}

Vec2 PhysicsWorld::gravity() const {
    return toPoints(impl_->native.gravity());
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    impl_->native.setGravity(toMetres(gravity));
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
    n->density = body.material().density;
    n->dynamic = body.isDynamic();
    n->index = impl_->bodies.size();
    n->changes = kAllChanges;
    body.native_ = n.get();
    body.world_ = this;
    impl_->masks.recount(*n, body.isDynamic());
    n->noticedIn = impl_->preparation + 1;
    n->noticedAt = ++impl_->notices;
    impl_->changed.push_back(n.get());
    impl_->bodies.push_back(std::move(n));
    impl_->flying.push_back(0);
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
    if (n->group) n->group->remove(*n);

    w.masks.recount(*n, false);
    std::unique_ptr<NativeBody> owned = std::move(w.bodies[n->index]);
    if (n->index + 1 != w.bodies.size()) {
        w.bodies[n->index] = std::move(w.bodies.back());
        w.bodies[n->index]->index = n->index;
        w.flying[n->index] = w.flying.back();
    }
    w.bodies.pop_back();
    w.flying.pop_back();
    if (body.isDynamic()) w.dynamicsChanged = true;

    if (w.stepping) {
        // Until the step ends the body only stops meeting anything new.
        w.rules.noteRemoval(*n);
        w.removed.push_back(std::move(owned));
    } else {
        n->owner = nullptr;
        w.native.destroy(*n);
    }
}

void PhysicsWorld::bodyChanged(PhysicsBody& body, unsigned changes) {
    NativeBody* n = body.native_;
    if (!n) return;
    Impl& w = *impl_;
    if (!n->changes) {
        const uint64_t window = w.preparation + 1;
        const uint64_t place = noticedPlace(*n, window);
        const bool noticed = place != 0;
        n->noticedIn = window;
        n->noticedAt = noticed ? place : ++w.notices;
        // A circle turned about its centre needs nothing of the world (see sync), and the
        // game turns every ball every frame, those waiting to leave too, and every item on
        // the board: it is not even listed. Should more follow before the step, the body is listed
        // where its turn came, as bodies are synced in the order their changes came (a move's place
        // among moves decides the order in which Box2D pairs them); a parked one that may wake in
        // this step is taken up there too (see syncDynamics).
        if (changes == NativeBody::kRotation && n->body && turnsInPlace(*n)) return;
        if (noticed && !w.changed.empty() && w.changed.back()->noticedAt > n->noticedAt) {
            auto at = std::partition_point(
                w.changed.begin(), w.changed.end(),
                [&](const NativeBody* c) { return c->noticedAt < n->noticedAt; });
            w.changed.insert(at, n);
        } else {
            w.changed.push_back(n);
        }
    }
    n->changes |= changes;
    if (changes & NativeBody::kFilter) w.native.masksChanged(*n);
    if (changes & (NativeBody::kType | NativeBody::kFilter)) {
        w.masks.recount(*n, body.isDynamic());
        w.dynamicsChanged = true;
    }
}

}  // namespace engine

namespace engine {

// --- nodes turning as one ---

bool PhysicsWorld::shareTurns(PhysicsBody& body, std::shared_ptr<SharedTurnNotice>& notice,
                              size_t index) {
    NativeBody* n = body.native_;
    if (!n || n->group) return false;
    TurnGroup* group = nullptr;
    if (!notice) {
        auto made = std::make_shared<TurnGroup>(*this);
        group = made.get();
        impl_->groups.push_back(group);
        notice = std::move(made);
    } else {
        group = dynamic_cast<TurnGroup*>(notice.get());
        if (!group || !group->isOf(*this)) return false;
    }
    group->add(*n, index);
    // A body not made yet was listed with all its changes when it joined.
    if (n->body && !n->turnsInPlace) group->tellOneByOne();
    return true;
}

void PhysicsWorld::stopSharingTurns(PhysicsBody& body) {
    NativeBody* n = body.native_;
    if (!n || !n->group) return;
    // A turn the group took in this window was this body's first notice, if nothing came first.
    const uint64_t window = impl_->preparation + 1;
    if (const uint64_t at = noticedPlace(*n, window)) {
        n->noticedIn = window;
        n->noticedAt = at;
    }
    n->group->remove(*n);
}

void PhysicsWorld::groupTurned(TurnGroup& group, size_t first, size_t count) {
    Impl& w = *impl_;
    if (group.oneByOne()) {
        const size_t end = std::min(first + count, group.members().size());
        for (size_t i = first; i < end; ++i)
            if (NativeBody* n = group.members()[i]; n && n->owner)
                bodyChanged(*n->owner, NativeBody::kRotation);
        return;
    }
    // Each member's turn would have taken the next place; one that had another change noticed
    // first keeps that one's (see bodyChanged), so some of these places are never read.
    group.noteRun(first, count, w.preparation + 1, w.notices + 1);
    w.notices += count;
}

void PhysicsWorld::forgetGroup(TurnGroup& group) {
    std::erase(impl_->groups, &group);
}

}  // namespace engine
