#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {

struct NodeServices;

// A physics world, or any other simulation, that the director steps for the running scene.
class SceneWorld {
  public:
    virtual ~SceneWorld() = default;
    virtual void step(float dt) = 0;
    // The services of the world's scene, once the director has taken it (a physics world
    // reports its contacts to their dispatcher).
    virtual void attachServices(NodeServices& /*services*/) {}
};

// The root of one screen; the size of the design area (from when the director takes it),
// anchored at its bottom-left corner.
class Scene : public Node {
  public:
    static std::unique_ptr<Scene> create();
    Scene();
    ~Scene() override;

    // A scene may carry one world; the director steps it while the scene is running.
    void setWorld(std::unique_ptr<SceneWorld> world);
    SceneWorld* world() const { return world_.get(); }

    // Whether the director runs this scene now.
    bool isRunning() const { return running_; }

    // --- used by the director ---
    // Hands the scene, its nodes and its world the engine's services.
    void adoptServices(NodeServices& services);
    void setRunning(bool running) { running_ = running; }

  private:
    friend class Node;
    void adoptSubtree(Node& node, NodeServices& services);

    std::unique_ptr<SceneWorld> world_;
    bool running_ = false;
};

}  // namespace engine
