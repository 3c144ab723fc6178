/*
 * Builds the sprites, boards, buttons and labels of the screens and hands each to the caller as a
 * unique_ptr. Frame lookups go through sprite(), which turns a missing frame into an empty sprite
 * and, through require(), into a named line on stderr and a cleared complete_. Nothing sets that
 * flag back to true, so a screen can make all its parts first and ask complete() once at the end.
 * Rectangles and labels need no atlas frame and leave the flag alone.
 */
#include "screens/ScreenBuilder.h"

#include <cstdio>
#include <utility>

#include "app/AssetCatalog.h"
#include "app/DesignArea.h"
#include "app/Palette.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/director/Engine.h"

ScreenBuilder::ScreenBuilder()
    : frames_(engine::Engine::get().frames()), text_(engine::Engine::get().text()) {
    // The constructor has no result to return, so a failed atlas load shows only through
    // complete().
    if (!frames_.addSpriteFramesWithFile(std::string(AssetCatalog::kAtlasFile))) complete_ = false;
}

std::unique_ptr<engine::Sprite> ScreenBuilder::sprite(const std::string& frame) {
    auto s = engine::Sprite::createWithSpriteFrameName(frames_, frame);
    if (s) return s;
    require(frame);
    // An empty sprite rather than null, because background() and button() dereference the result
    // unchecked.
    return engine::Sprite::create();
}

void ScreenBuilder::require(const std::string& frame) {
    if (frames_.spriteFrameByName(frame)) return;
    std::fprintf(stderr, "quobalt: the atlas has no frame %s\n", frame.c_str());
    complete_ = false;
}

bool ScreenBuilder::giveUp() {
    engine::Engine& engine = engine::Engine::get();
    engine.events().removeAll();
    engine.director().end(1);
    return false;
}

std::unique_ptr<engine::Sprite> ScreenBuilder::background() {
    auto bg = sprite(AssetCatalog::kFrameBackground);
    bg->setPosition(DesignArea::kCentre);
    return bg;
}

std::unique_ptr<engine::Sprite> ScreenBuilder::board(uint8_t opacity, float bottom) {
    auto b = rectangle(kBoardSize, Palette::kWhite, opacity, kAnchorBottomCentre);
    // The anchor is the bottom centre, so a board with `bottom` at 100 covers y 100 to 438.
    b->setPosition(DesignArea::kCentreX, bottom);
    return b;
}

std::unique_ptr<engine::Sprite> ScreenBuilder::rectangle(engine::Size size, engine::Color3B color,
                                                         uint8_t opacity, engine::Vec2 anchor) {
    auto r = engine::Sprite::create();
    r->setTextureRect({0, 0, size.width, size.height});
    r->setColor(color);
    r->setOpacity(opacity);
    r->setAnchorPoint(anchor);
    return r;
}

std::unique_ptr<engine::MenuItemSprite> ScreenBuilder::button(
    const std::string& frame, engine::Vec2 at, engine::MenuItemSprite::Callback callback) {
    // A second sprite of the same frame, so that the tint leaves the normal image alone; a missing
    // frame is therefore named twice on stderr.
    auto pressed = sprite(frame);
    pressed->setColor(Palette::kPressedTint);
    auto item =
        engine::MenuItemSprite::create(sprite(frame), std::move(pressed), std::move(callback));
    item->setPosition(at);
    return item;
}

std::unique_ptr<engine::MenuItemSprite> ScreenBuilder::bigButton(
    engine::Vec2 at, const std::string& icon, int iconTag, const std::string& caption,
    float captionSize, engine::MenuItemSprite::Callback callback) {
    auto item = button(AssetCatalog::kFrameBigButton, at, std::move(callback));
    auto picture = sprite(icon);
    picture->setPosition(kBigIconPos);
    item->addChild(std::move(picture), 0, iconTag);
    item->addChild(bigButtonCaption(caption, captionSize));
    return item;
}

std::unique_ptr<engine::Label> ScreenBuilder::label(const std::string& text, float fontSize,
                                                    engine::Color3B color, float room) const {
    auto l = engine::Label::createWithSystemFont(text_, text, "", fontSize);
    l->setColor(color);
    l->setMaxWidth(room);
    return l;
}

std::unique_ptr<engine::Label> ScreenBuilder::bigButtonCaption(const std::string& text,
                                                               float fontSize) const {
    auto caption = label(text, fontSize, Palette::kWhite, kCaptionRoom);
    // With its right end fixed at x 246 and a room of 174, the text grows leftwards, to x 72 at
    // most.
    caption->setAnchorPoint(kAnchorCaptionEnd);
    caption->setPosition(kBigCaptionEnd);
    return caption;
}
