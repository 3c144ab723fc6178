#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/SpriteFrame.h"

namespace engine {

// A textured (or, without a texture, white) quad of its content size, tinted by its colour.
class Sprite : public Node {
  public:
    // From a frame of the loaded atlases; nullptr when no such frame is loaded.
    static std::unique_ptr<Sprite> createWithSpriteFrameName(const std::string& name);
    // From a stand-alone image file under the asset folder; nullptr when it cannot be loaded.
    static std::unique_ptr<Sprite> create(const std::string& file);
    // Untextured: draws white in its texture rectangle, tinted by its colour.
    static std::unique_ptr<Sprite> create();

    Sprite();
    // Returns false (and changes nothing) when no such frame is loaded.
    bool initWithSpriteFrameName(const std::string& name);
    bool initWithFile(const std::string& file);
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
