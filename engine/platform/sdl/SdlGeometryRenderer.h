#pragma once

#include <vector>

#include "engine/platform/sdl/SdlRenderer.h"

namespace engine {

// The window's renderer where a graphics driver draws: quads go to SDL_RenderGeometry,
// batched while they share a texture.
class SdlGeometryRenderer final : public SdlRenderer {
  public:
    SdlGeometryRenderer(SDL_Renderer* renderer, Size design);

    std::shared_ptr<Texture> createTexture(const Image& image) override;
    void beginFrame(Color4B clear) override;
    void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B color) override;
    std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) override;

  private:
    struct Batch {
        const Texture* source;  // what the quads show, null for colour alone
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        bool operator==(const Batch& o) const;
    };
    struct Frame {
        Color4B clear;
        std::vector<Batch> batches;
        bool operator==(const Frame& o) const { return clear == o.clear && batches == o.batches; }
    };
    bool sameAsLastSent() const override { return frame_ == lastSent_; }
    int sendGathered() override;
    void resendLast() override { send(lastSent_); }
    int send(const Frame& frame);

    Frame frame_;     // being gathered
    Frame lastSent_;  // what the window shows
    // Batches of frames gone by, emptied, kept with their room: a match frame's thousands of
    // vertices would otherwise be grown afresh in every frame.
    std::vector<Batch> spare_;
};

}  // namespace engine
