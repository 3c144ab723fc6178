#pragma once

namespace engine {

// What a body is made of. Each body keeps its own copy; a pair's restitution and friction
// are the products of the two bodies' values.
struct PhysicsMaterial {
    float density = 1;
    float restitution = 0;
    float friction = 0.2f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
};

}  // namespace engine
