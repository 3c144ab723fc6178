#pragma once

#include <functional>
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace engine {

// A button of two images: the normal one, and the one shown while it is pressed.
class MenuItemSprite : public Node {
  public:
    using Callback = std::function<void(Node* sender)>;

    // nullptr when the normal image is missing.
    static std::unique_ptr<MenuItemSprite> create(std::unique_ptr<Sprite> normal,
                                                  std::unique_ptr<Sprite> selected,
                                                  Callback callback);
    MenuItemSprite(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> selected,
                   Callback callback);

    void selected();
    void unselected();
    void activate();
    bool isSelected() const { return selected_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    Sprite* normalImage() const { return normal_; }
    Sprite* selectedImage() const { return selectedImage_; }
    // Whether a point in world coordinates lies on the button.
    bool containsWorldPoint(Vec2 world) const;

  private:
    Sprite* normal_ = nullptr;
    Sprite* selectedImage_ = nullptr;
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace engine
