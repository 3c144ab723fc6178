#pragma once

namespace engine {

class Node;
class PhysicsShape;

// What the physics world reports when two shapes begin to touch; contact listeners of the
// event dispatcher hear it from inside the world's step.
struct PhysicsContact {
    PhysicsShape* shapeA = nullptr;
    PhysicsShape* shapeB = nullptr;
    Node* nodeA = nullptr;
    Node* nodeB = nullptr;
};

}  // namespace engine
