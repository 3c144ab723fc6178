#pragma once

#include <memory>

#include "engine/core/Sprite.h"

// A ball of the volley. It is active from its launch until it scores or is swallowed; only
// an active ball hits blocks and collects items.
class BallSprite : public engine::Sprite {
  public:
    static std::unique_ptr<BallSprite> createBall(const engine::SpriteFrameCache& frames);

    bool isActive() const { return ballActive_; }
    void setActive(bool active) { ballActive_ = active; }

  private:
    bool ballActive_ = false;
};
