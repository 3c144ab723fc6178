#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class Node;
class Scene;

// How a turn that many nodes share (SharedSpin) reaches their bodies: once a frame for a run
// of members instead of once for each body. Made by the bodies' world.
class SharedTurnNotice {
  public:
    virtual ~SharedTurnNotice() = default;
    // Members first .. first + count - 1 turned now, in that order, each as if its own node
    // had been turned then.
    virtual void turned(size_t first, size_t count) = 0;
};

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
    // From now on the node's turns are told through `notice` as member `index` (a null
    // notice is made here, for the first member). False: this body must hear of each turn
    // itself, through rotationChanged.
    virtual bool shareTurns(std::shared_ptr<SharedTurnNotice>& /*notice*/, size_t /*index*/) {
        return false;
    }
    // Its turns are its own again.
    virtual void stopSharingTurns() {}
};

}  // namespace engine
