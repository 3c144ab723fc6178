#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class PhysicsBody;

// The one shape of a body, centred on its node's content rectangle and given in the node's
// own points: it scales and turns with the node. Contact events carry shapes.
class PhysicsShape {
  public:
    enum class Type { Box, Circle };

    Type type() const { return type_; }
    // A box's width and height; zero for a circle.
    Size size() const { return size_; }
    // A circle's radius; zero for a box.
    float radius() const { return radius_; }

    PhysicsBody* body() const { return body_; }
    uint32_t categoryBitmask() const;
    uint32_t collisionBitmask() const;
    uint32_t contactTestBitmask() const;

  private:
    friend class PhysicsBody;
    PhysicsShape(PhysicsBody& body, Type type, Size size, float radius)
        : body_(&body), type_(type), size_(size), radius_(radius) {}

    PhysicsBody* body_;
    Type type_;
    Size size_;
    float radius_;
};

}  // namespace engine
