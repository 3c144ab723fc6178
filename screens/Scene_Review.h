#pragma once

#include <memory>

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// Asks once in the life of the installation for a review in the store. Only the result
// screen pushes it, after it has stored that the prompt was shown.
class Scene_Review : public engine::Layer {
  public:
    // A plain scene holding a new review layer; nullptr when it cannot be built.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<Scene_Review> create();

    void Callback_GotoReview(engine::Node* sender);
    void Callback_Close(engine::Node* sender);

  private:
    bool init();
};
