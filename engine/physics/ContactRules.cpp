#include "engine/physics/ContactRules.h"

#include <box2d/b2_contact.h>

#include "engine/input/EventDispatcher.h"
#include "engine/physics/NativeBody.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/Seams.h"

namespace engine {

bool ContactRules::collide(const NativeBody& a, const NativeBody& b) {
    return (a.category & b.collision) != 0 && (b.category & a.collision) != 0;
}

bool ContactRules::report(const NativeBody& a, const NativeBody& b) {
    return (a.category & b.contactTest) != 0 || (a.contactTest & b.category) != 0;
}

uintptr_t ContactRules::kindOf(const NativeBody& body) {
    if (collide(body, body) || report(body, body)) return 0;
    const Masks masks{body.category, body.collision, body.contactTest};
    for (size_t k = 0; k < kinds_.size(); ++k)
        if (kinds_[k] == masks) return k + 1;
    if (kinds_.size() == kKindBits) return 0;
    kinds_.push_back(masks);
    return kinds_.size();
}

void ContactRules::noteRemoval(NativeBody& body) {
    body.owner = nullptr;
    body.removedAt = ++sequence_;
}

bool ContactRules::outlived(const NativeBody& body, const Record& record) const {
    if (body.owner) return false;
    // Only a contact that began in this step before the removal still goes ahead: the one
    // whose listener removed the node, or one agreed on just before.
    return !(record.begunAt > stepStart_ && record.begunAt < body.removedAt);
}

bool ContactRules::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    // Same kind: the same masks, which never meet each other.
    const uintptr_t kind = engine::kindOf(fa);
    if (kind != 0 && kind == engine::kindOf(fb)) return false;
    const NativeBody& a = *nativeOf(fa);
    const NativeBody& b = *nativeOf(fb);
    if (!a.owner || !b.owner) return false;
    return collide(a, b) || report(a, b);
}

void ContactRules::BeginContact(b2Contact* contact) {
    NativeBody& a = *nativeOf(contact->GetFixtureA());
    NativeBody& b = *nativeOf(contact->GetFixtureB());
    records_[contact] = Record{++sequence_, true};
    if (!a.owner || !b.owner || !report(a, b)) return;
    if (!events_) return;
    PhysicsContact event{a.owner->shape(), b.owner->shape(), a.owner->node(), b.owner->node()};
    // The listeners may remove either node: that only marks its body, which stays in Box2D
    // until the step is over.
    bool agreed = events_->dispatchContactBegin(event);
    records_[contact].agreed = agreed;
}

void ContactRules::EndContact(b2Contact* contact) {
    records_.erase(contact);
}

void ContactRules::PreSolve(b2Contact* contact, const b2Manifold*) {
    const NativeBody& a = *nativeOf(contact->GetFixtureA());
    const NativeBody& b = *nativeOf(contact->GetFixtureB());
    Record record;
    if (auto found = records_.find(contact); found != records_.end()) record = found->second;
    if (!record.agreed || !collide(a, b) || outlived(a, record) || outlived(b, record)) {
        // Box2D enables the contact again before each pre-solve, so this holds for as long
        // as the two touch.
        contact->SetEnabled(false);
        return;
    }
    Seams::straighten(*contact);
    if (!contact->IsEnabled()) return;
    // Box2D mixes restitution by max and friction by square root; the engine's rule is the
    // product. A threshold of zero keeps grazing bounces elastic.
    contact->SetRestitution(a.restitution * b.restitution);
    contact->SetFriction(a.friction * b.friction);
    contact->SetRestitutionThreshold(0);
}

}  // namespace engine
