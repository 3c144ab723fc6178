#pragma once

#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/core/Renderer.h"
#include "engine/platform/sdl/QuadRasteriser.h"
#include "engine/platform/sdl/RowWorkers.h"

namespace engine {

// The window's renderer: quads go through SDL_RenderGeometry, batched while they share a
// texture. The design area is stretched onto the whole output, separately along each axis
// (exact fit), origin bottom left.
//
// A frame is gathered and sent to SDL at endFrame. When it is the same as the frame sent
// before (the same quads of the same textures, nothing new uploaded, the window not
// exposed or resized), it is not sent again and there is nothing to present: a still screen
// costs next to nothing.
//
// On SDL's software renderer (no graphics driver) the frame is drawn by the engine's own
// QuadRasteriser and handed to SDL as one picture: SDL draws each turned quad as two
// textured triangles, and a match's thousand spinning balls took it 21 ms a frame at
// 540 x 900. SoftwareQuads::Sdl keeps SDL's own drawing there.
class SdlRenderer : public Renderer {
  public:
    enum class SoftwareQuads { Own, Sdl };
    // Takes the renderer; it is destroyed when this and every texture made by it are gone.
    explicit SdlRenderer(SDL_Renderer* renderer, Size design = {480, 800},
                         SoftwareQuads software = SoftwareQuads::Own);
    ~SdlRenderer() override;

    std::shared_ptr<Texture> createTexture(const Image& image) override;
    void beginFrame(Color4B clear) override;
    void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B color) override;
    void endFrame() override;
    std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) override;
    Vec2 displayScale() const override;
    Image readPixels() override;

    void setDesignSize(Size design);
    // Reads the window's drawable size again (after a resize or a move to another screen).
    void updateOutputSize();
    Size outputSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // The window's content was lost (exposed, restored): the next frame is sent whatever.
    void invalidate() { mustSend_ = true; }
    // Whether the last frame was sent to SDL, and so needs presenting.
    bool frameSent() const { return sent_; }
    // SDL_RenderGeometry calls of the last frame sent (benchmarks, tests); one picture's
    // copy when the engine draws the quads.
    int drawCallsThisFrame() const { return drawCalls_; }
    // Whether the engine's rasteriser draws the quads instead of SDL.
    bool drawsOwnQuads() const { return own_; }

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
    void send(const Frame& frame);
    // `underlay`: the frame may take its clear and first quad from the frame before.
    void rasterise(const Frame& frame, QuadRasteriser& into, bool underlay);
    // A quad as the engine's rasteriser draws it.
    struct Drawn {
        const PackedPicture* picture = nullptr;
        uint64_t serial = 0;  // of the texture the picture is of
        std::array<Vec2, 4> corners;
        QuadCoverage cover{{}, 0, 0};
        Rect uv;
        Color4B colour;
        bool operator==(const Drawn& o) const;
    };
    std::vector<Drawn> drawn_;
    // The last frame's clear with its first quad drawn, and what they were.
    struct Underlay {
        bool valid = false;
        Color4B clear;
        Drawn quad;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
    };
    Underlay underlay_;
    uint64_t serials_ = 0;

    std::shared_ptr<SDL_Renderer> renderer_;
    Size design_;
    int width_ = 1, height_ = 1;
    Frame frame_;     // being gathered
    Frame lastSent_;  // what the window shows
    // Batches of frames gone by, emptied, kept with their room: a match frame's thousands of
    // vertices would otherwise be grown afresh in every frame.
    std::vector<Batch> spare_;
    bool own_ = false;
    QuadRasteriser raster_;  // the frame, when the engine draws it
    std::unique_ptr<RowWorkers> workers_;
    SDL_Texture* screen_ = nullptr;  // and the picture that hands it to SDL
    int screenW_ = 0, screenH_ = 0;
    bool mustSend_ = true;
    bool sent_ = false;
    int drawCalls_ = 0;
};

}  // namespace engine
