#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/core/QuadCoverage.h"

namespace engine {

// A picture as the rasteriser reads it: premultiplied, each pixel packed as 0xAARRGGBB
// (SDL's ARGB8888, so that a frame goes to the window without a conversion).
struct PackedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    static PackedPicture of(const Image& straight);
};

// Rows of a surface, first to last: a frame drawn in bands of rows, each band on a thread of
// its own, gives every pixel the same as drawn whole.
struct PixelRows {
    int first = 0;
    int last = 1 << 30;
};

// Draws quads into memory on the CPU, for windows without a graphics driver: SDL's own
// software renderer draws a turned quad as two textured triangles, several times slower.
// It covers exactly the pixels the headless renderer covers (the same edge tests on the same
// corners) and samples and blends as it does, bilinear and source-over on premultiplied
// colour, in 8-bit fixed point instead of floats: within a few levels of its colours.
class QuadRasteriser {
  public:
    void resize(int width, int height);
    void clear(Color4B colour, PixelRows rows = {});
    // `corners` are the bottom-left, bottom-right, top-right and top-left of the picture's
    // rectangle `uv` (texels, origin top left), in surface pixels with y down. A null picture
    // fills the quad with `colour`, which otherwise multiplies the picture. Only `rows` are
    // drawn.
    void drawQuad(const PackedPicture* picture, const std::array<Vec2, 4>& corners, const Rect& uv,
                  Color4B colour, PixelRows rows = {});
    // The same with the quad's coverage of this surface worked out already (once for all
    // the bands of a frame); a coverage of a surface of another size draws nothing.
    void drawQuad(const PackedPicture* picture, const QuadCoverage& cover, const Rect& uv,
                  Color4B colour, PixelRows rows = {});

    // The row loops: portable C++ (any CPU), SSE2 or AVX2. Each draws the same pixels, bit for
    // bit; a rasteriser starts with the best this machine has.
    enum class SpanPath { Portable, Sse2, Avx2 };
    static SpanPath bestPath();
    static bool hasPath(SpanPath path);
    // A path the machine lacks is not taken.
    void setPath(SpanPath path);
    SpanPath path() const { return path_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    std::vector<uint32_t>& pixels() { return pixels_; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
    SpanPath path_ = bestPath();
};

}  // namespace engine
