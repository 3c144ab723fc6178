#pragma once

namespace engine {

class Node;
class Scene;

// What a node needs of the body attached to it: the physics layer implements it, so the
// scene graph knows nothing of the physics engine.
class NodeBody {
  public:
    virtual ~NodeBody() = default;
    virtual void attachedTo(Node& node) = 0;
    // The node joined or left the tree of a scene (a body joins or leaves the scene's world).
    virtual void enteredScene(Scene& scene) = 0;
    virtual void exitedScene() = 0;
    // The node's position, scale, anchor or size changed, or an ancestor's transform did.
    virtual void transformChanged() = 0;
    // The node's rotation, and nothing else, changed.
    virtual void rotationChanged() { transformChanged(); }
};

}  // namespace engine
