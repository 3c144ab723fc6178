#pragma once

#include <memory>

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// Stand-in until the screen is built: an empty layer in a plain scene.
class Scene_Result : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
};
