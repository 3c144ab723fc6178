#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

// SDL events as a player's mouse, fingers, keys and window would make them, for tests that
// feed the desktop backend.
namespace testing_support {

inline SDL_Event sdlEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// A button press or release, or (SDL_MOUSEMOTION) a move, at window pixel (x, y).
inline SDL_Event sdlMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                          Uint32 which = 0) {
    SDL_Event e = sdlEvent(type);
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// A finger at (x, y) as fractions of the window.
inline SDL_Event sdlFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e = sdlEvent(type);
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

inline SDL_Event sdlKey(Uint32 type, SDL_Keycode sym) {
    SDL_Event e = sdlEvent(type);
    e.key.keysym.sym = sym;
    return e;
}

inline SDL_Event sdlWindow(Uint8 what) {
    SDL_Event e = sdlEvent(SDL_WINDOWEVENT);
    e.window.event = what;
    return e;
}

// Onto SDL's own queue, for a runner that polls it.
inline void pushSdlEvent(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace testing_support
