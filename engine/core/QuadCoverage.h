#pragma once

#include <array>
#include <cstdint>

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
    // Rows y to y + 3 at once, each as span() gives it: bit r of the result says whether row
    // y + r has pixels, first[r] to last[r]. Four rows side by side take little more time
    // than one.
    unsigned spans4(int y, std::array<int, 4>& first, std::array<int, 4>& last) const;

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
    // The four edges' values side by side (SSE or NEON lanes): a pixel's four edge tests are
    // then the same few instructions on all four at once, each lane as exact as alone.
    using Lanes = float __attribute__((vector_size(16)));
    using Masks = int32_t __attribute__((vector_size(16)));

    // Each edge's term of the test that depends on the row only.
    Lanes rowTerms(float cy) const;
    // Which of the four pixels x to x + 3 of the row have their centres inside: bit k for
    // pixel x + k. Four at a time, the end of a span is found with no branch to mispredict.
    unsigned insideFour(Lanes row, int x) const;
    // The first pixel inside from x on, up to `end` (end + 1 when none), and the last from x
    // back to `start` (start - 1 when none).
    int firstInside(Lanes row, int x, int end) const;
    int lastInside(Lanes row, int x, int start) const;

    // Each edge from (ax, ay) along (dx, dy); a pixel centre exactly on an edge belongs to
    // one quad only: the edges where it does not are marked in `exclusive`. A row's span
    // ends where an edge going down (`right`) or up (`left`) crosses it, at c / dy with
    // c = dx (cy - ay) + dy ax; a level edge (`level`, divided by 1) keeps it or not.
    struct Edges {
        Lanes ax{}, ay{}, dx{}, dy{}, dyax{}, divisor{};
        Masks exclusive{}, right{}, left{}, level{};
    };
    Edges edges_;
    int width_ = 0, height_ = 0;
    int x0_ = 0, x1_ = -1, y0_ = 0, y1_ = -1;
    bool empty_ = true;
};

}  // namespace engine
