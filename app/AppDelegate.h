#pragma once

#include "engine/core/Application.h"

// The game's side of the app's life: the surface it asks for, the design area and frame
// rate it sets up, and the splash it starts with.
class AppDelegate : public engine::Application {
  public:
    void initSurfaceAttributes(engine::SurfaceAttributes& attributes) override;
    bool applicationDidFinishLaunching() override;
    // Only the frame loop stops and starts again: the screen, its actions and its physics
    // freeze where they are. Nothing is saved and no sound is paused.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // While a volley is in flight the player only watches it play out.
    bool welcomesFastForward() const override;
};
