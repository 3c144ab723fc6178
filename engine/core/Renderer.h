#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/assets/Image.h"
#include "engine/core/Math.h"

namespace engine {

// A picture uploaded to the renderer.
class Texture {
  public:
    virtual ~Texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// What the scene graph draws through; each platform backend provides one. Coordinates are
// design points, origin bottom left; the renderer maps them onto its surface.
class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual std::shared_ptr<Texture> createTexture(const Image& image) = 0;
    // The same, from an image the caller has no more use for: a renderer that keeps its
    // texels in memory may turn the image's own bytes into them (an atlas is 13 MB).
    virtual std::shared_ptr<Texture> adoptTexture(Image&& image) { return createTexture(image); }

    // The design area's size, as the application states it; the director says it before
    // each frame it draws.
    virtual void setDesignSize(Size design) = 0;

    virtual void beginFrame(Color4B clear) = 0;
    // A textured quad; `corners` are bottom-left, bottom-right, top-right, top-left in design
    // points; `uv` is the texture's sub-rectangle in pixels (origin top left). A null texture
    // draws the quad in `color` alone. Colour and alpha multiply the texture.
    virtual void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners,
                          const Rect& uv, Color4B color) = 0;
    virtual void endFrame() = 0;

    // Draws into a new texture of the design area's size (used by transitions).
    virtual std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) = 0;

    // Surface pixels per design point, per axis; labels render at this scale to stay crisp.
    virtual Vec2 displayScale() const = 0;

    // What was last drawn, as an image of the surface (for screenshots).
    virtual Image readPixels() = 0;
};

}  // namespace engine
