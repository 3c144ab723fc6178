#pragma once

#include <memory>

#include "engine/core/Sprite.h"

// A field object the balls meet: breakable, gray or glue block, or ball item. Its hit points
// also tell its kind: 1 or more breakable, -1 item, -2 gray, -3 glue. A block's own picture
// stays invisible; its face (child 11) and hit-point label (child 12) are what shows.
class BlockSprite : public engine::Sprite {
  public:
    static std::unique_ptr<BlockSprite> createBS();
    static std::unique_ptr<BlockSprite> createGrayBS();
    static std::unique_ptr<BlockSprite> createGlueBS();
    static std::unique_ptr<BlockSprite> createBallBS();

    int getHP() const { return hitPoints_; }
    // A value of 0 or more also shows on the label; a negative one only sets the kind.
    void setHP(int value);

  private:
    static std::unique_ptr<BlockSprite> createBlock(const char* frame, bool withLabel);

    int hitPoints_ = 0;
};
