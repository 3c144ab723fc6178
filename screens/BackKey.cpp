/*
 * Turns the release of the back key into a call of a screen's own function. Both entry points
 * build the same listener and differ only in how it is registered, with a clean slate or tied to a
 * node.
 */
#include "screens/BackKey.h"

#include <memory>
#include <utility>

#include "engine/director/Engine.h"
#include "engine/input/EventListener.h"

namespace {

std::unique_ptr<engine::KeyListener> backKeyListener(std::function<void()> onBack) {
    auto keys = std::make_unique<engine::KeyListener>();
    keys->onKeyReleased = [onBack = std::move(onBack)](engine::KeyCode key) {
        if (key == engine::KeyCode::Back) onBack();
    };
    return keys;
}

}  // namespace

void BackKey::takeOverInput(std::function<void()> onBack) {
    engine::EventDispatcher& events = engine::Engine::get().events();
    // Must come before the add, or the new listener would be dropped with the old ones.
    events.removeAll();
    events.addWithFixedPriority(backKeyListener(std::move(onBack)), 1);
}

void BackKey::bindTo(engine::Node* layer, std::function<void()> onBack) {
    engine::Engine::get().events().addWithNode(backKeyListener(std::move(onBack)), layer);
}
