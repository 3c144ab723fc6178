#pragma once

#include <memory>

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// Stand-in for the title screen: an empty layer in a plain scene, so that the splash has
// somewhere to go until the real title is built.
class Scene_Title : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
};
