#pragma once

#include <vector>

#include "engine/core/Renderer.h"

namespace engine {

// Draws into memory, with no window: the headless platform's renderer. The design area is
// stretched onto a surface of width × height pixels (exact fit, origin bottom left), quads
// are sampled bilinearly and blended source-over, and readPixels gives the frame as an image.
class SoftwareRenderer : public Renderer {
  public:
    // The design area is the surface's size, one point a pixel, until told otherwise.
    SoftwareRenderer(int width, int height);
    ~SoftwareRenderer() override;

    std::shared_ptr<Texture> createTexture(const Image& image) override;
    std::shared_ptr<Texture> adoptTexture(Image&& image) override;
    void beginFrame(Color4B clear) override;
    void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B color) override;
    void endFrame() override;
    std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) override;
    Vec2 displayScale() const override;
    Image readPixels() override;

    int width() const { return width_; }
    int height() const { return height_; }
    Size designSize() const { return design_; }
    void setDesignSize(Size design) override { design_ = design; }

  private:
    int width_;
    int height_;
    Size design_;
    // Premultiplied RGBA, 0 to 1, rows top to bottom.
    std::vector<float> pixels_;
};

}  // namespace engine
