#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/core/Math.h"
#include "engine/core/QuadCoverage.h"

namespace engine {

// The order of a packed pixel's bytes in memory, alpha (or nothing) last: blue first
// (SDL's ARGB8888, RGB888) or red first (ABGR8888, BGR888). The frame is drawn in the order
// of the window's own pixels, so that it reaches the window without a conversion.
enum class ChannelOrder { Bgra, Rgba };

// A picture as the rasteriser reads it: premultiplied, each pixel packed in one 32-bit word.
struct PackedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // Texels from the start of one row to the next; 0: width.
    int pitch = 0;

    int rowPitch() const { return pitch > 0 ? pitch : width; }
    // Rows padded to an odd number of cache lines: rows of a power-of-two width (an atlas
    // 2048 texels wide) would all fall in the same few sets of the cache, and a small
    // picture in it (a ball) would not stay cached while it is sampled.
    static PackedPicture of(const Image& straight, ChannelOrder order = ChannelOrder::Bgra);
};

// A colour premultiplied and packed.
uint32_t packedColour(Color4B colour, ChannelOrder order = ChannelOrder::Bgra);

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
    // A surface of its own, cleared to nothing.
    void resize(int width, int height);
    // Rows `rows` of a surface of width x height held elsewhere (a locked texture): `first`
    // is row rows.first, and each next row `pitch` pixels on. Only those rows are drawn.
    void drawInto(uint32_t* first, int width, int height, int pitch, PixelRows rows);
    void setOrder(ChannelOrder order) { order_ = order; }
    ChannelOrder order() const { return order_; }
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

    // The row loops: portable C++ (any CPU), SSE2, AVX2 or AVX-512. Each draws the same pixels, bit
    // for bit; a rasteriser starts with the best this machine has.
    enum class SpanPath { Portable, Sse2, Avx2, Avx512 };
    static SpanPath bestPath();
    static bool hasPath(SpanPath path);
    // A path the machine lacks is not taken.
    void setPath(SpanPath path);
    SpanPath path() const { return path_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // The surface's own pixels (after resize), row after row.
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    std::vector<uint32_t>& pixels() { return pixels_; }
    // Row y of the surface drawn into, one of its rows.
    uint32_t* row(int y) { return first_ + static_cast<std::ptrdiff_t>(y - rows_.first) * pitch_; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
    // The rows drawn into: the own pixels', or another's.
    uint32_t* first_ = nullptr;
    int pitch_ = 0;
    PixelRows rows_{0, -1};
    ChannelOrder order_ = ChannelOrder::Bgra;
    SpanPath path_ = bestPath();
};

}  // namespace engine
