#include "engine/physics/DynamicMasks.h"

#include "engine/physics/NativeBody.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

bool DynamicMasks::update(const std::vector<std::unique_ptr<NativeBody>>& bodies) {
    uint32_t categories = 0, collisions = 0, tests = 0;
    for (const auto& n : bodies) {
        if (!n->owner->isDynamic()) continue;
        categories |= n->category;
        collisions |= n->collision;
        tests |= n->contactTest;
    }
    const bool grew =
        (categories & ~categories_) || (collisions & ~collisions_) || (tests & ~tests_);
    categories_ = categories;
    collisions_ = collisions;
    tests_ = tests;
    return grew;
}

bool DynamicMasks::mayMeet(const NativeBody& n) const {
    // Conservative: the bits may come from different bodies.
    return (n.category & tests_) || (n.contactTest & categories_) ||
           ((n.category & collisions_) && (n.collision & categories_));
}

}  // namespace engine
