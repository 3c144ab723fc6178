#pragma once

#include <memory>

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// The splash: loads the two settings the rest of the start needs, shows the splash picture
// for a second, then fades over to the title.
class Scene_First : public engine::Layer {
  public:
    static constexpr double kShowSeconds = 1.0;
    static constexpr float kFadeSeconds = 0.5f;

    // A plain scene holding the splash layer; nullptr when the splash picture is missing.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<Scene_First> create();

    void Callback_gotoTitle();

  private:
    bool init();
};
