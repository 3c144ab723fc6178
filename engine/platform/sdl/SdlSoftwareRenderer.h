#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/sdl/QuadRasteriser.h"
#include "engine/platform/sdl/RowWorkers.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace engine {

// The window's renderer on SDL's software renderer (no graphics driver): the engine's
// QuadRasteriser draws the frame, in bands of rows on RowWorkers' threads, and SDL is handed
// the finished frame as one picture.
class SdlSoftwareRenderer final : public SdlRenderer {
  public:
    SdlSoftwareRenderer(SDL_Renderer* renderer, Size design);
    ~SdlSoftwareRenderer() override;

    std::shared_ptr<Texture> createTexture(const Image& image) override;
    void beginFrame(Color4B clear) override;
    void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B color) override;
    std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) override;
    Image readPixels() override;

  private:
    // A quad as the rasteriser takes it: corners in surface pixels, y down.
    struct Quad {
        const PackedPicture* picture = nullptr;
        uint64_t serial = 0;  // of the texture the picture is of
        std::array<Vec2, 4> corners;
        Rect uv;
        Color4B colour;
        bool operator==(const Quad& o) const;
    };
    struct Frame {
        Color4B clear;
        std::vector<Quad> quads;
        bool operator==(const Frame& o) const { return clear == o.clear && quads == o.quads; }
    };
    bool sameAsLastSent() const override { return frame_ == lastSent_; }
    int sendGathered() override;
    void resendLast() override;
    // `underlay`: the frame may take its clear and first quad from the frame before.
    void rasterise(const Frame& frame, QuadRasteriser& into, bool underlay);
    // The rasterised frame into SDL's back buffer.
    void present();

    Frame frame_;     // being gathered
    Frame lastSent_;  // what the window shows
    // The frame's quads' coverage, worked out once for all the bands.
    std::vector<QuadCoverage> covers_;
    // The last frame's clear with its first quad drawn, and what they were.
    struct Underlay {
        bool valid = false;
        Color4B clear;
        Quad quad;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
    };
    Underlay underlay_;
    uint64_t serials_ = 0;
    QuadRasteriser raster_;  // the frame
    std::unique_ptr<RowWorkers> workers_;
    SDL_Texture* screen_ = nullptr;  // and the picture that hands it to SDL
    int screenW_ = 0, screenH_ = 0;
};

}  // namespace engine
