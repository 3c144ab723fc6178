/*
 * Keeps a sprite's picture and its node's content size in step, then draws that picture as one
 * tinted quad. The factories build a sprite and return it only if its frame was found. Every route
 * that changes the frame also resets the content size, which drawing takes its corners from.
 */
#include "engine/core/Sprite.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Renderer.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Sprite> Sprite::createWithSpriteFrameName(const SpriteFrameCache& frames,
                                                          const std::string& name) {
    auto s = std::make_unique<Sprite>();
    if (!s->initWithSpriteFrameName(frames, name)) return nullptr;
    return s;
}

std::unique_ptr<Sprite> Sprite::create(SpriteFrameCache& frames, const std::string& file) {
    auto s = std::make_unique<Sprite>();
    if (!s->initWithFile(frames, file)) return nullptr;
    return s;
}

std::unique_ptr<Sprite> Sprite::create() {
    return std::make_unique<Sprite>();
}

bool Sprite::initWithSpriteFrameName(const SpriteFrameCache& frames, const std::string& name) {
    const SpriteFrame* f = frames.spriteFrameByName(name);
    if (!f) return false;
    setSpriteFrame(*f);
    // Comes after setSpriteFrame, which clears the name; set earlier, it would be lost.
    frameName_ = name;
    return true;
}

bool Sprite::initWithFile(SpriteFrameCache& frames, const std::string& file) {
    const SpriteFrame* f = frames.imageFrame(file);
    if (!f) return false;
    setSpriteFrame(*f);
    return true;
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    frame_ = frame;
    frameName_.clear();
    setContentSize(frame.size);
}

// The texture and frame name stay as they were; only the rectangle and sizes change.
void Sprite::setTextureRect(const Rect& rect) {
    frame_.rect = rect;
    frame_.size = rect.size;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const Affine& m) {
    Size s = contentSize();
    // The quad spans the content size, not the frame's, so resizing the node stretches the
    // picture; an empty or fully transparent one costs no draw call.
    if (opacity() == 0 || s.width <= 0 || s.height <= 0) return;
    Color3B c = color();
    renderer.drawQuad(frame_.texture.get(),
                      {m.apply({0, 0}), m.apply({s.width, 0}), m.apply({s.width, s.height}),
                       m.apply({0, s.height})},
                      frame_.rect, {c.r, c.g, c.b, opacity()});
}

}  // namespace engine
