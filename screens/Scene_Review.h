#pragma once

#include <memory>

#include "screens/Screen.h"

// Asks once in the life of the installation for a review in the store. Only the result
// screen pushes it, after it has stored that the prompt was shown.
class Scene_Review : public Screen<Scene_Review> {
  public:
    void Callback_GotoReview(engine::Node* sender);
    void Callback_Close(engine::Node* sender);

  private:
    bool init() override;
};
