#pragma once

#include <SDL.h>

namespace engine {

// The desktop's fast-forward: while Space or the right mouse button is held and the app
// welcomes it, the loop steps several game frames for each frame it shows. The keys it
// takes are the platform's own: they never reach the game, so a recording is the same
// whatever was held.
class FastForward {
  public:
    static constexpr int kFramesPerShownFrame = 3;

    // True when the event was the platform's to take (and the game must not see it).
    bool handle(const SDL_Event& event);
    bool held() const { return key_ || button_; }
    // Game frames to step for one shown frame.
    int framesPerShownFrame(bool welcome) const {
        return held() && welcome ? kFramesPerShownFrame : 1;
    }
    // What is held is no longer known (the window lost the focus).
    void release() { key_ = button_ = false; }

  private:
    bool key_ = false;
    bool button_ = false;
};

}  // namespace engine
