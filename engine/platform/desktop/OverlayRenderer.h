#pragma once

#include <memory>

#include "engine/core/Renderer.h"

namespace engine {

class DesktopHost;

// The window's renderer with the desktop host drawn over each frame: the game's quads go to
// the renderer within, and at the frame's end the host's panel and toast follow them. A
// share's picture is the frame as the game drew it, without them.
class OverlayRenderer : public Renderer {
  public:
    OverlayRenderer(std::unique_ptr<Renderer> inner, DesktopHost& host)
        : inner_(std::move(inner)), host_(host) {}

    std::shared_ptr<Texture> createTexture(const Image& image) override {
        return inner_->createTexture(image);
    }
    void setDesignSize(Size design) override { inner_->setDesignSize(design); }
    void beginFrame(Color4B clear) override { inner_->beginFrame(clear); }
    void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B color) override {
        inner_->drawQuad(texture, corners, uv, color);
    }
    void endFrame() override;
    std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) override {
        return inner_->renderToTexture(draw);
    }
    Vec2 displayScale() const override { return inner_->displayScale(); }
    Image readPixels() override { return inner_->readPixels(); }

  private:
    std::unique_ptr<Renderer> inner_;
    DesktopHost& host_;
};

}  // namespace engine
