#pragma once

#include <memory>

#include "engine/core/Sprite.h"

namespace engine {
class Label;
class TextRasteriser;
}  // namespace engine

// A field object the balls meet: breakable, gray or glue block, or ball item. Its hit points
// also tell its kind: 1 or more breakable, -1 item, -2 gray, -3 glue. A block's own picture
// stays invisible; its face (child 11) and hit-point label (child 12) are what shows.
class BlockSprite : public engine::Sprite {
  public:
    // From the frames of the loaded atlas; a breakable block's label drawn by `text`.
    static std::unique_ptr<BlockSprite> createBS(const engine::SpriteFrameCache& frames,
                                                 engine::TextRasteriser& text);
    static std::unique_ptr<BlockSprite> createGrayBS(const engine::SpriteFrameCache& frames);
    static std::unique_ptr<BlockSprite> createGlueBS(const engine::SpriteFrameCache& frames);
    static std::unique_ptr<BlockSprite> createBallBS(const engine::SpriteFrameCache& frames);

    int getHP() const { return hitPoints_; }
    // A value of 0 or more also shows on the label; a negative one only sets the kind.
    void setHP(int value);

    // Its face and hit-point label, children it made and keeps for its life; null where its
    // kind has none (an item has neither, a gray or glue block no label).
    engine::Sprite* face() const { return face_; }
    engine::Label* label() const { return label_; }

  private:
    // `text` null: no hit-point label.
    static std::unique_ptr<BlockSprite> createBlock(const engine::SpriteFrameCache& frames,
                                                    const char* frame,
                                                    engine::TextRasteriser* text);

    int hitPoints_ = 0;
    engine::Sprite* face_ = nullptr;
    engine::Label* label_ = nullptr;
};
