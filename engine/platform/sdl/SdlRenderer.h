#pragma once

#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/core/Renderer.h"

namespace engine {

// The window's renderer: quads go through SDL_RenderGeometry, batched while they share a
// texture. The design area is stretched onto the whole output, separately along each axis
// (exact fit), origin bottom left.
class SdlRenderer : public Renderer {
  public:
    // Takes the renderer; it is destroyed when this and every texture made by it are gone.
    explicit SdlRenderer(SDL_Renderer* renderer, Size design = {480, 800});
    ~SdlRenderer() override;

    std::shared_ptr<Texture> createTexture(const Image& image) override;
    void beginFrame(Color4B clear) override;
    void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B color) override;
    void endFrame() override;
    std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) override;
    Vec2 displayScale() const override;
    Image readPixels() override;

    void setDesignSize(Size design) { design_ = design; }
    // Reads the window's drawable size again (after a resize or a move to another screen).
    void updateOutputSize();
    Size outputSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Quads sent to the GPU in one call, counted since the start of the frame (benchmarks).
    int drawCallsThisFrame() const { return drawCalls_; }

  private:
    void flush();

    std::shared_ptr<SDL_Renderer> renderer_;
    Size design_;
    int width_ = 1, height_ = 1;
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
};

}  // namespace engine
