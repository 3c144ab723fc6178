#pragma once

#include <memory>

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// Stand-in for the match until it is built: an empty layer in a scene with a physics world.
class Scene_Game : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
};
