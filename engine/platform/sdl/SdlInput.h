#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include <SDL.h>

#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

// Turns SDL's mouse, finger, focus and key events into the engine's touches and back key.
// Mouse button 1 is touch 0; each finger on a touch screen is a touch of its own (ids from
// 1); losing the window's focus cancels every touch that is down. Escape, Backspace and
// the Android back key are the back key, delivered on release.
class SdlInput {
  public:
    struct Sink {
        std::function<void(TouchPhase, const Touch&)> touch;
        std::function<void(KeyCode)> keyReleased;
    };
    // How window units become design points: drawable pixels per window unit, where the
    // drawn area starts in the drawable and the drawable's size, in pixels, and the view
    // (its frame size is the drawn area's).
    struct Mapping {
        Vec2 pixelsPerUnit{1, 1};
        Vec2 origin{0, 0};
        Size drawable{0, 0};
        const View* view = nullptr;
    };

    explicit SdlInput(Sink sink) : sink_(std::move(sink)) {}

    void setMapping(const Mapping& mapping) { mapping_ = mapping; }
    // True when the event was one of these.
    bool handle(const SDL_Event& event);
    // Cancels every touch that is down (focus lost, or the app leaves the foreground).
    void cancelAll();

  private:
    Vec2 fromWindow(float x, float y) const;
    Vec2 fromFinger(float nx, float ny) const;
    void emit(TouchPhase phase, int id, Vec2 design);

    Sink sink_;
    Mapping mapping_;
    std::optional<Vec2> mouseDown_;  // where touch 0 last was, while the button is down
    struct Finger {
        int id;
        Vec2 last;
    };
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, Finger> fingers_;
};

}  // namespace engine
