#pragma once

#include <memory>
#include <vector>

#include "engine/core/MenuItemSprite.h"
#include "engine/core/Node.h"

namespace engine {

class TouchListener;

// A set of buttons. The menu claims a touch that begins on an enabled item (so no listener
// after it hears that touch), shows the item pressed while the touch stays on it, and fires
// it on release inside the same item. Its listener is bound to the menu node.
class Menu : public Node {
  public:
    static std::unique_ptr<Menu> create();
    static std::unique_ptr<Menu> create(std::vector<std::unique_ptr<MenuItemSprite>> items);
    Menu();

    MenuItemSprite* addItem(std::unique_ptr<MenuItemSprite> item, int z = 0, int tag = kNoTag) {
        return addChild(std::move(item), z, tag);
    }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

  protected:
    // Spans the design area and starts hearing touches.
    void onServicesAttached(NodeServices& services) override;

  private:
    MenuItemSprite* itemAt(Vec2 world) const;
    bool onTouchBegan(Vec2 world);
    void onTouchMoved(Vec2 world);
    void onTouchEnded(Vec2 world);
    void onTouchCancelled();
    bool visibleInTree() const;
    bool stillHas(const MenuItemSprite* item) const;

    MenuItemSprite* pressed_ = nullptr;
    bool enabled_ = true;
};

}  // namespace engine
