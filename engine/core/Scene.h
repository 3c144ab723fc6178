#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {

// A physics world, or any other simulation, that the director steps for the running scene.
class SceneWorld {
  public:
    virtual ~SceneWorld() = default;
    virtual void step(float dt) = 0;
};

// The root of one screen; the size of the design area, anchored at its bottom-left corner.
class Scene : public Node {
  public:
    static std::unique_ptr<Scene> create();
    Scene();
    ~Scene() override;

    // A scene may carry one world; the director steps it while the scene is running.
    void setWorld(std::unique_ptr<SceneWorld> world);
    SceneWorld* world() const { return world_.get(); }

  private:
    std::unique_ptr<SceneWorld> world_;
};

}  // namespace engine
