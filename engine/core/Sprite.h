#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/SpriteFrame.h"

namespace engine {

class SpriteFrameCache;

// A textured (or, without a texture, white) quad of its content size, tinted by its colour.
class Sprite : public Node {
  public:
    // From a frame of the atlases `frames` has loaded; nullptr when it has no such frame.
    // The sprite keeps the frame (its texture shared), not the cache.
    static std::unique_ptr<Sprite> createWithSpriteFrameName(const SpriteFrameCache& frames,
                                                             const std::string& name);
    // From a stand-alone image file under the cache's asset folder, loaded there once;
    // nullptr when it cannot be loaded.
    static std::unique_ptr<Sprite> create(SpriteFrameCache& frames, const std::string& file);
    // Untextured: draws white in its texture rectangle, tinted by its colour.
    static std::unique_ptr<Sprite> create();

    Sprite();
    // Returns false (and changes nothing) when no such frame is loaded.
    bool initWithSpriteFrameName(const SpriteFrameCache& frames, const std::string& name);
    bool initWithFile(SpriteFrameCache& frames, const std::string& file);
    void setSpriteFrame(const SpriteFrame& frame);
    // For an untextured sprite: its size; the sprite's content size follows it.
    void setTextureRect(const Rect& rect);

    // The atlas frame's name, empty for other sprites (dumps show it).
    const std::string& frameName() const { return frameName_; }
    const SpriteFrame& spriteFrame() const { return frame_; }

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

  protected:
    Sprite(const Sprite&) = delete;

  private:
    SpriteFrame frame_;
    std::string frameName_;
};

}  // namespace engine
