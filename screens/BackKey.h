#pragma once

#include <functional>

namespace engine {
class Node;
}

// The two ways a screen hears the back key, acted on when it is released.
class BackKey {
  public:
    // The title, result and quit screens: every listener registered so far is dropped (the
    // screen being left goes quiet), then `onBack` listens at fixed priority 1, and keeps
    // listening while a screen is pushed over this one.
    static void takeOverInput(std::function<void()> onBack);
    // The pushed screens: `onBack` listens only while `layer` is in the running scene.
    static void bindTo(engine::Node* layer, std::function<void()> onBack);
};
