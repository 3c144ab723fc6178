/*
 * Answers a shape's bitmask queries from its body's current values, out of line because the
 * shape's header only forward-declares PhysicsBody.
 */
#include "engine/physics/PhysicsShape.h"

#include "engine/physics/PhysicsBody.h"

namespace engine {

uint32_t PhysicsShape::categoryBitmask() const {
    return body_->categoryBitmask();
}

uint32_t PhysicsShape::collisionBitmask() const {
    return body_->collisionBitmask();
}

uint32_t PhysicsShape::contactTestBitmask() const {
    return body_->contactTestBitmask();
}

}  // namespace engine
