#include "engine/core/MenuItemSprite.h"

namespace engine {

std::unique_ptr<MenuItemSprite> MenuItemSprite::create(std::unique_ptr<Sprite> normal,
                                                       std::unique_ptr<Sprite> selected,
                                                       Callback callback) {
    if (!normal) return nullptr;
    return std::make_unique<MenuItemSprite>(std::move(normal), std::move(selected),
                                            std::move(callback));
}

MenuItemSprite::MenuItemSprite(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> selected,
                               Callback callback)
    : callback_(std::move(callback)) {
    setAnchorPoint({0.5f, 0.5f});
    Size size = normal->contentSize();
    setContentSize(size);
    // The images fill the item from its bottom-left corner.
    normal->setAnchorPoint({0, 0});
    normal->setPosition({0, 0});
    normal_ = addChild(std::move(normal));
    if (selected) {
        selected->setAnchorPoint({0, 0});
        selected->setPosition({0, 0});
        selected->setVisible(false);
        selectedImage_ = addChild(std::move(selected));
    }
}

void MenuItemSprite::selected() {
    selected_ = true;
    if (selectedImage_) {
        normal_->setVisible(false);
        selectedImage_->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    selected_ = false;
    normal_->setVisible(true);
    if (selectedImage_) selectedImage_->setVisible(false);
}

void MenuItemSprite::activate() {
    if (enabled_ && callback_) callback_(this);
}

bool MenuItemSprite::containsWorldPoint(Vec2 world) const {
    Vec2 local = convertToNodeSpace(world);
    Size s = contentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
}

}  // namespace engine
