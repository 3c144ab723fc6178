#include "engine/core/Menu.h"

#include <algorithm>

#include "engine/core/NodeServices.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

std::unique_ptr<Menu> Menu::create() {
    return std::make_unique<Menu>();
}

std::unique_ptr<Menu> Menu::create(std::vector<std::unique_ptr<MenuItemSprite>> items) {
    auto menu = std::make_unique<Menu>();
    for (auto& item : items)
        if (item) menu->addItem(std::move(item));
    return menu;
}

Menu::Menu() = default;

void Menu::onServicesAttached(NodeServices& services) {
    if (contentSize() == Size{}) setContentSize(services.designSize());
    auto listener = std::make_unique<TouchListener>();
    listener->swallowTouches = true;
    listener->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t.location); };
    listener->onTouchMoved = [this](const Touch& t) { onTouchMoved(t.location); };
    listener->onTouchEnded = [this](const Touch& t) { onTouchEnded(t.location); };
    listener->onTouchCancelled = [this](const Touch&) { onTouchCancelled(); };
    services.events.addWithNode(std::move(listener), this);
}

bool Menu::visibleInTree() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItemSprite* Menu::itemAt(Vec2 world) const {
    auto kids = children();
    // Topmost first: the last drawn item wins where items overlap.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemSprite*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Vec2 world) {
    if (!enabled_ || pressed_ || !visibleInTree()) return false;
    pressed_ = itemAt(world);
    if (!pressed_) return false;
    pressed_->selected();
    return true;
}

bool Menu::stillHas(const MenuItemSprite* item) const {
    // The item may have been removed (a screen rebuilding its buttons) while the touch is down.
    auto kids = children();
    return item && std::find(kids.begin(), kids.end(), item) != kids.end();
}

void Menu::onTouchMoved(Vec2 world) {
    if (!stillHas(pressed_)) {
        pressed_ = nullptr;
        return;
    }
    if (pressed_->containsWorldPoint(world))
        pressed_->selected();
    else
        pressed_->unselected();
}

void Menu::onTouchEnded(Vec2 world) {
    MenuItemSprite* item = pressed_;
    pressed_ = nullptr;
    if (!stillHas(item)) return;
    item->unselected();
    // The callback may replace the scene or remove this menu: nothing of `this` after it.
    if (item->containsWorldPoint(world)) item->activate();
}

void Menu::onTouchCancelled() {
    if (stillHas(pressed_)) pressed_->unselected();
    pressed_ = nullptr;
}

}  // namespace engine
