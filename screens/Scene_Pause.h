#pragma once

#include <memory>

#include "screens/Screen.h"

// Laid over the suspended match: sound on or off, exit to the title, continue. Only the
// match pushes it.
class Scene_Pause : public Screen<Scene_Pause> {
  public:
    void Callback_Close(engine::Node* sender);
    void Callback_Sound(engine::Node* sender);
    void Callback_Exit(engine::Node* sender);

  private:
    bool init() override;
};
