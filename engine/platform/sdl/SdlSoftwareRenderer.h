#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/sdl/QuadRasteriser.h"
#include "engine/platform/sdl/RowWorkers.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace engine {

// The window's renderer on SDL's software renderer (no graphics driver): the engine's
// QuadRasteriser draws the frame, in bands of rows on RowWorkers' threads, straight into a
// texture of the window's own pixel format, which SDL then copies to the window as it is.
// Only the bands where the frame differs from the one before are drawn again (a label
// counting up redraws its rows, not the screen).
class SdlSoftwareRenderer final : public SdlRenderer {
  public:
    // `surfaceFormat`: the pixel format of the surface a renderer without a window draws
    // into (SDL_CreateSoftwareRenderer's); a window's renderer asks its window.
    SdlSoftwareRenderer(SDL_Renderer* renderer, Size design,
                        uint32_t surfaceFormat = SDL_PIXELFORMAT_UNKNOWN);
    ~SdlSoftwareRenderer() override;

    std::shared_ptr<Texture> createTexture(const Image& image) override;
    void beginFrame(Color4B clear) override;
    void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B color) override;
    std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) override;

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
    // Rows `rows` of the frame, whose quads have the coverages `covers`; `underlay`: the
    // frame may take its clear and first quad from the frame before.
    void rasterise(const Frame& frame, const std::vector<QuadCoverage>& covers,
                   QuadRasteriser& into, bool underlay, PixelRows rows);
    void cover(const Frame& frame, std::vector<QuadCoverage>& covers, int width, int height);
    // Whether the underlay holds the frame's clear and first quad.
    bool underlayHolds(const Frame& frame) const;
    // The rows of the gathered frame that differ from the screen's, in whole bands.
    PixelRows changedRows() const;
    // Draws `rows` of the frame straight into the screen texture and copies it to SDL's back
    // buffer.
    void present(const Frame& frame, const std::vector<QuadCoverage>& covers, PixelRows rows);
    bool makeScreen();

    Frame frame_;     // being gathered
    Frame lastSent_;  // what the window shows
    // The quads' coverages, worked out once for all the bands, of each of the two.
    std::vector<QuadCoverage> covers_, lastCovers_;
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
    QuadRasteriser raster_;  // draws the frame into the screen texture
    std::unique_ptr<RowWorkers> workers_;
    // The frame in the window's own format, as SDL copies it to the window; whether it holds
    // lastSent_.
    SDL_Texture* screen_ = nullptr;
    int screenW_ = 0, screenH_ = 0;
    bool screenHolds_ = false;
    uint32_t screenFormat_ = SDL_PIXELFORMAT_ARGB8888;
    ChannelOrder order_ = ChannelOrder::Bgra;
};

}  // namespace engine
