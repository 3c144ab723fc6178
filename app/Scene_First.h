#pragma once

#include <memory>

#include "screens/Screen.h"

// The splash: loads the two settings the rest of the start needs, shows the splash picture
// for a second, then fades over to the title.
class Scene_First : public Screen<Scene_First> {
  public:
    static constexpr double kShowSeconds = 1.0;
    static constexpr float kFadeSeconds = 0.5f;

    void Callback_gotoTitle();

  private:
    bool init() override;
};
