/*
 * Holds what both kinds of renderer share: the output size, the choice whether a gathered frame
 * goes to SDL, and reading it back. Changes of size or design raise mustSend_, which endFrame uses
 * up; without it, the frame is sent only if it differs from the last. The outcome is kept in
 * sent_, which tells ensureSent whether the back buffer must be filled again before a read.
 */
#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <string_view>

#include "engine/platform/sdl/SdlGeometryRenderer.h"
#include "engine/platform/sdl/SdlSoftwareRenderer.h"

namespace engine {

std::unique_ptr<SdlRenderer> SdlRenderer::forRenderer(SDL_Renderer* renderer, Size design,
                                                      uint32_t surfaceFormat) {
    SDL_RendererInfo info;
    // If the info cannot be read, the geometry renderer is chosen.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software")
        return std::make_unique<SdlSoftwareRenderer>(renderer, design, surfaceFormat);
    return std::make_unique<SdlGeometryRenderer>(renderer, design);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size design)
    : renderer_(renderer, SDL_DestroyRenderer), design_(design) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    updateOutputSize();
}

void SdlRenderer::updateOutputSize() {
    int outW = 0, outH = 0;
    // A failed query or an empty output keeps the old size, so width_ and height_ never drop below
    // 1.
    if (SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH) != 0 || outW <= 0 || outH <= 0)
        return;
    // A viewport (the desktop's letterbox) is the area drawn.
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_RenderGetViewport(renderer_.get(), &viewport);
    int w = viewport.w, h = viewport.h;
    if (w <= 0 || h <= 0) w = outW, h = outH;
    // The full output is compared as well: the same viewport in a larger window still has
    // different bars.
    if (w != width_ || h != height_ || outW != outputW_ || outH != outputH_) {
        mustSend_ = true;
        barsToClear_ = true;
    }
    width_ = w;
    height_ = h;
    outputW_ = outW;
    outputH_ = outH;
}

void SdlRenderer::setDesignSize(Size design) {
    if (!(design == design_)) mustSend_ = true;
    design_ = design;
}

void SdlRenderer::clearBars() {
    if (!barsToClear_) return;
    barsToClear_ = false;
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
}

void SdlRenderer::endFrame() {
    // A skipped frame leaves drawCalls_ at the count of the last one sent.
    sent_ = mustSend_ || !sameAsLastSent();
    if (!sent_) return;
    drawCalls_ = sendGathered();
    mustSend_ = false;
}

void SdlRenderer::ensureSent() {
    // A frame that was not sent left the back buffer as it was after presenting: unknown.
    if (sent_) return;
    resendLast();
    // A second read in the same frame then does not send again.
    sent_ = true;
}

Image SdlRenderer::readPixels() {
    ensureSent();
    Image image(width_, height_);
    if (SDL_RenderReadPixels(sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             width_ * 4) != 0) {
        std::fprintf(stderr, "renderer: cannot read the frame back: %s\n", SDL_GetError());
        return Image(width_, height_);
    }
    // The window is opaque whatever its back buffer holds in alpha.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

Vec2 SdlRenderer::displayScale() const {
    if (design_.width <= 0 || design_.height <= 0) return {1, 1};
    // A 540 pixel wide output for a 1080 wide design gives x = 0.5; y is worked out on its own and
    // may differ.
    return {static_cast<float>(width_) / design_.width,
            static_cast<float>(height_) / design_.height};
}

}  // namespace engine
