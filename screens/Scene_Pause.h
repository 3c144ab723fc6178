#pragma once

#include <memory>

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// Laid over the suspended match: sound on or off, exit to the title, continue. Only the
// match pushes it.
class Scene_Pause : public engine::Layer {
  public:
    // A plain scene holding a new pause layer; nullptr when it cannot be built.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<Scene_Pause> create();

    void Callback_Close(engine::Node* sender);
    void Callback_Sound(engine::Node* sender);
    void Callback_Exit(engine::Node* sender);

  private:
    bool init();
};
