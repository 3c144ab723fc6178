#pragma once

#include <memory>

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// Asks before the app ends: no goes back to the title, yes ends the app. While it shows, the
// host shows its medium ad instead of the banner.
class Scene_Quit : public engine::Layer {
  public:
    // A plain scene holding a new quit layer; nullptr when it cannot be built.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<Scene_Quit> create();

    void Callback_Nope(engine::Node* sender);
    void Callback_Yeah(engine::Node* sender);
    void Callback_MoreGame(engine::Node* sender);

  private:
    bool init();
};
