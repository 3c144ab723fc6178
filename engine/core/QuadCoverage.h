#pragma once

#include <array>

#include "engine/core/Math.h"

namespace engine {

// Which pixels of a surface a quad covers, row by row, and where each lands in the quad's
// texture rectangle. The quad is the image of that rectangle under an affine map (a node
// transform): p = bl + s (br - bl) + t (tl - bl), with s across and t up, both 0 to 1. Both
// software renderers draw through it, so that they cover the same pixels.
class QuadCoverage {
  public:
    // Corners bottom-left, bottom-right, top-right, top-left in pixels, y down, on a surface
    // of width x height pixels.
    QuadCoverage(const std::array<Vec2, 4>& p, int width, int height);

    // Nothing to draw: the quad is degenerate or off the surface.
    bool empty() const { return empty_; }
    int firstRow() const { return y0_; }
    int lastRow() const { return y1_; }
    // The surface it was worked out for.
    int surfaceWidth() const { return width_; }
    int surfaceHeight() const { return height_; }
    // The pixels of row y whose centres are inside the quad, first to last; false when none.
    bool span(int y, int& first, int& last) const;

    // s and t at the pixel-space origin, and their steps per pixel to the right and down.
    float s0 = 0, t0 = 0, ds = 0, dt = 0, dsy = 0, dty = 0;

    // The texel centres bilinear sampling keeps to for the rectangle `uv` of a texture of
    // w x h texels: inside the rectangle (its middle when it is under a texel wide) and
    // inside the texture, whatever the rectangle says.
    struct TexelBounds {
        float minU, maxU, minV, maxV;
    };
    static TexelBounds texelBounds(const Rect& uv, int w, int h);

  private:
    bool inside(float cx, float cy) const;

    struct Edge {
        float ax, ay, dx, dy;
        bool inclusive;  // a pixel centre exactly on the edge belongs to one quad only
    };
    std::array<Edge, 4> edges_{};
    int width_ = 0, height_ = 0;
    int x0_ = 0, x1_ = -1, y0_ = 0, y1_ = -1;
    bool empty_ = true;
};

}  // namespace engine
