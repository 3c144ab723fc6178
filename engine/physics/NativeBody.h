#pragma once

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cstddef>
#include <cstdint>

#include "engine/physics/BodyPose.h"

namespace engine {

class PhysicsBody;
class TurnGroup;

// The Box2D side of one PhysicsBody, owned by its world. When the body's node is removed
// during a step, this stays behind without an owner until the step is over, so that the
// contact rules can still read it.
// Aligned to a cache line, which also leaves room below the pointer in a fixture's user data
// for the body's kind.
struct alignas(64) NativeBody {
    // What changed on the engine side since the last step.
    enum Change : unsigned {
        kTransform = 1,  // the node moved, turned or was rescaled
        kType = 2,       // static or dynamic
        kFilter = 4,     // a bitmask
        kMotion = 8,     // velocity or gravity (a parked body may have to wake)
        kRotation = 16,  // the node turned, and nothing else about its place changed
    };

    // The first line holds what every frame reads of a flying ball (the contact filter, the
    // game's velocity rule, a turn for show), the second the pose the write-back compares.
    PhysicsBody* owner = nullptr;  // null once removed
    b2Body* body = nullptr;        // null until the first step after joining
    b2Fixture* fixture = nullptr;  // null while the node shrinks the shape to nothing
    // What the contact rules read, kept here so that it outlives the owner.
    uint32_t category = 0;
    uint32_t collision = 0;
    uint32_t contactTest = 0;
    unsigned changes = 0;
    bool dynamic = false;  // as Box2D has it
    // A resting dynamic body that nothing can touch stays out of the broad phase: a volley
    // of balls waiting on one spot would otherwise be checked pair by pair.
    bool parked = false;
    // The pose is a circle about the node's anchor: turning the node changes nothing of the
    // body (kept with the pose, on the line a turn's notice reads).
    bool turnsInPlace = false;
    // The first change noticed since the last step's preparation (its place in the world's
    // order of changes), also when it needed nothing of the world; `noticedIn` is that
    // preparation's number plus one.
    uint64_t noticedIn = 0;
    uint64_t noticedAt = 0;

    BodyPose pose;  // as last given to Box2D

    // What the world's union of dynamic masks holds of this body (zero while it is static).
    uint32_t countedCategory = 0, countedCollision = 0, countedContactTest = 0;
    float restitution = 0;
    float friction = 0;
    float density = 0;
    uint64_t removedAt = 0;  // in the contact rules' sequence, while removed mid-step
    size_t index = 0;        // in the world's list of bodies
    uint64_t decidedIn = 0;  // the world's preparation that last decided it
    // The group whose turns its node's turns are, and its member number there, if any.
    TurnGroup* group = nullptr;
    size_t groupIndex = 0;
};

// Each fixture carries its body's NativeBody, as the body does, and in the pointer's low bits
// the body's kind (see ContactRules::kindOf): 0, or a number shared only by bodies with the
// same three bitmasks, none of which meets another of its kind.
constexpr uintptr_t kKindBits = 15;

inline NativeBody* nativeOf(b2Fixture* fixture) {
    return reinterpret_cast<NativeBody*>(fixture->GetUserData().pointer & ~kKindBits);
}

inline uintptr_t kindOf(b2Fixture* fixture) {
    return fixture->GetUserData().pointer & kKindBits;
}

}  // namespace engine
