#pragma once

#include <memory>

#include "screens/Screen.h"

// Asks before the app ends: no goes back to the title, yes ends the app. While it shows, the
// host shows its medium ad instead of the banner.
class Scene_Quit : public Screen<Scene_Quit> {
  public:
    void Callback_Nope(engine::Node* sender);
    void Callback_Yeah(engine::Node* sender);
    void Callback_MoreGame(engine::Node* sender);

  private:
    bool init() override;
};
