#include "engine/platform/sdl/FastForward.h"

namespace engine {

bool FastForward::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.keysym.sym != SDLK_SPACE) return false;
            key_ = e.type == SDL_KEYDOWN;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A right button made up from a finger is no player's wish to speed up.
            if (e.button.button != SDL_BUTTON_RIGHT || e.button.which == SDL_TOUCH_MOUSEID)
                return false;
            button_ = e.type == SDL_MOUSEBUTTONDOWN;
            return true;
        case SDL_WINDOWEVENT:
            // A key let go in another window is never heard here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release();
            return false;
        default:
            return false;
    }
}

}  // namespace engine
