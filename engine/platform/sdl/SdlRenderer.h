#pragma once

#include <memory>

#include <SDL.h>

#include "engine/core/Renderer.h"

namespace engine {

// What the window draws through: the design area stretched onto the whole output,
// separately along each axis (exact fit), origin bottom left. Where the renderer's viewport
// is smaller (the desktop's letterbox), that area is the output, and the bars around it are
// black.
//
// A frame is gathered and sent to SDL at endFrame. When it is the same as the frame sent
// before (the same quads of the same textures, nothing new uploaded, the window not
// exposed or resized), it is not sent again and there is nothing to present: a still screen
// costs next to nothing.
//
// Two kinds: SdlGeometryRenderer hands SDL the quads (SDL_RenderGeometry), for renderers with
// a graphics driver behind them; SdlSoftwareRenderer draws them itself and hands SDL the
// finished frame, for SDL's software renderer, which draws each turned quad as two textured
// triangles (a match's thousand spinning balls took it 21 ms a frame at 540 x 900).
class SdlRenderer : public Renderer {
  public:
    // The kind that suits `renderer` (which it takes): the engine's own drawing on SDL's
    // software renderer, SDL's on any other. `surfaceFormat`: the pixel format of the surface
    // a software renderer without a window draws into.
    static std::unique_ptr<SdlRenderer> forRenderer(
        SDL_Renderer* renderer, Size design, uint32_t surfaceFormat = SDL_PIXELFORMAT_UNKNOWN);
    ~SdlRenderer() override = default;

    void endFrame() final;
    // The frame sent last, read back from SDL's back buffer, opaque.
    Image readPixels() final;
    Vec2 displayScale() const final;

    void setDesignSize(Size design) override;
    // Reads the window's drawable size again (after a resize or a move to another screen).
    void updateOutputSize();
    // The drawn area's size in pixels: the output, or its viewport.
    Size outputSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // The window's content was lost (exposed, restored): the next frame is sent whatever.
    void invalidate() { mustSend_ = true; }
    // Whether the last frame was sent to SDL, and so needs presenting.
    bool frameSent() const { return sent_; }
    // Calls that drew the last frame sent (benchmarks, tests): SDL_RenderGeometry batches,
    // or the one copy of a frame the engine drew.
    int drawCallsThisFrame() const { return drawCalls_; }

  protected:
    // Takes the renderer; it is destroyed when this and every texture made by it are gone.
    SdlRenderer(SDL_Renderer* renderer, Size design);

    // Whether the frame gathered is the one sent last.
    virtual bool sameAsLastSent() const = 0;
    // Sends the frame gathered to SDL's back buffer, which keeps it as the one sent last.
    // Gives the number of draw calls it took.
    virtual int sendGathered() = 0;
    // Whether the back buffer holds the frame sent last; otherwise sends it again.
    void ensureSent();
    virtual void resendLast() = 0;

    SDL_Renderer* sdl() const { return renderer_.get(); }
    const std::shared_ptr<SDL_Renderer>& sharedSdl() const { return renderer_; }
    Size design() const { return design_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Something the frame cannot show changed (a texture's content): send it whatever.
    void mustSend() { mustSend_ = true; }
    // Clears the whole output black once the bars have moved; a renderer whose frame does
    // not clear the output itself calls it before drawing.
    void clearBars();

  private:
    std::shared_ptr<SDL_Renderer> renderer_;
    Size design_;
    int width_ = 1, height_ = 1;
    int outputW_ = 0, outputH_ = 0;
    bool barsToClear_ = true;
    bool mustSend_ = true;
    bool sent_ = false;
    int drawCalls_ = 0;
};

}  // namespace engine
