/*
 * Packs straight-alpha images into premultiplied 32-bit words, then draws quads of them, or of
 * plain colour, into a block of such words. resize or drawInto must first say which memory and
 * rows are drawn; before that the row range is empty and nothing is drawn. drawQuad turns a quad's
 * coverage into one span per row and hands it, with texel positions and steps, to the span loop
 * that path_ selects. Pictures must be packed in the same channel order as setOrder gives, since
 * neither the picture nor drawQuad records or checks it.
 */
#include "engine/platform/sdl/QuadRasteriser.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/sdl/Spans.h"

namespace engine {

namespace {

// Texel coordinates in 16.16 fixed point, rounded: stepping along a row is then an addition.
// 64 bits, and bounded: a sliver of a quad may step thousands of texels a pixel.
int64_t fixed(float texels) {
    // Casting a float beyond 64 bits is undefined, hence the clamp. The half is added away from
    // zero because the cast truncates towards it: 1.5 texels become 98304, and -1.5 become -98304.
    const float f = std::clamp(texels * 65536.0f, -1e15f, 1e15f);
    return static_cast<int64_t>(f < 0 ? f - 0.5f : f + 0.5f);
}

// The row loops this machine runs best.
QuadRasteriser::SpanPath best() {
#if defined(QZ_SPANS_X86)
    if (spans::cpuHasAvx512()) return QuadRasteriser::SpanPath::Avx512;
    return spans::cpuHasAvx2() ? QuadRasteriser::SpanPath::Avx2 : QuadRasteriser::SpanPath::Sse2;
#else
    return QuadRasteriser::SpanPath::Portable;
#endif
}

}  // namespace

uint32_t packedColour(Color4B c, ChannelOrder order) {
    // Adding 127 rounds to the nearest level: 200 at alpha 128 gives 25727 / 255, which is 100.
    auto m = [&](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
    const uint32_t first = order == ChannelOrder::Bgra ? m(c.b) : m(c.r);
    const uint32_t third = order == ChannelOrder::Bgra ? m(c.r) : m(c.b);
    return (static_cast<uint32_t>(c.a) << 24) | (third << 16) | (m(c.g) << 8) | first;
}

PackedPicture PackedPicture::of(const Image& straight, ChannelOrder order) {
    PackedPicture p;
    p.width = straight.width;
    p.height = straight.height;
    constexpr int kLine = 16;  // texels in a 64-byte line
    // Rounded up to whole lines, then made odd: a width of 2048 is 128 lines, so 129, a pitch of
    // 2064. A width of 100 is 7 lines already, a pitch of 112. The padding stays zero.
    const int lines = (std::max(0, straight.width) + kLine - 1) / kLine;
    p.pitch = (lines | 1) * kLine;
    p.pixels.assign(static_cast<size_t>(p.pitch) * std::max(0, straight.height), 0);
    const uint8_t* s = straight.rgba.data();
    for (int y = 0; y < straight.height; ++y) {
        uint32_t* d = p.pixels.data() + static_cast<size_t>(y) * p.pitch;
        for (int x = 0; x < straight.width; ++x, s += 4)
            d[x] = packedColour({s[0], s[1], s[2], s[3]}, order);
    }
    return p;
}

void QuadRasteriser::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    first_ = pixels_.data();
    pitch_ = width_;
    rows_ = {0, height_ - 1};
}

// The memory stays the caller's and must outlive the drawing. The row range is clipped to the
// surface, and row() counts from its clipped first row.
void QuadRasteriser::drawInto(uint32_t* first, int width, int height, int pitch, PixelRows rows) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    first_ = first;
    pitch_ = pitch;
    rows_ = {std::max(0, rows.first), std::min(height_ - 1, rows.last)};
}

void QuadRasteriser::clear(Color4B colour, PixelRows rows) {
    const uint32_t packed = packedColour(colour, order_);
    // Clipped to the surface's rows, so the default range, which ends at 1 << 30, means all of
    // them.
    for (int y = std::max(rows.first, rows_.first), last = std::min(rows.last, rows_.last);
         y <= last; ++y)
        std::fill(row(y), row(y) + width_, packed);
}

void QuadRasteriser::drawQuad(const PackedPicture* picture, const std::array<Vec2, 4>& corners,
                              const Rect& uv, Color4B colour, PixelRows rows) {
    drawQuad(picture, QuadCoverage(corners, width_, height_), uv, colour, rows);
}

void QuadRasteriser::drawQuad(const PackedPicture* picture, const QuadCoverage& cover,
                              const Rect& uv, Color4B colour, PixelRows rows) {
    if (colour.a == 0 || cover.empty()) return;
    if (cover.surfaceWidth() != width_ || cover.surfaceHeight() != height_) return;
    if (picture && (picture->width <= 0 || picture->height <= 0)) return;
    const int y0 = std::max({rows.first, rows_.first, cover.firstRow()});
    const int y1 = std::min({rows.last, rows_.last, cover.lastRow()});
    if (y0 > y1) return;  // most quads, for a band of rows

    // The picture's texel coordinates are affine in the pixel position.
    const float u0 = uv.origin.x, v0 = uv.origin.y, uw = uv.size.width, vh = uv.size.height;
    const float du = uw * cover.ds, duy = uw * cover.dsy, uAt0 = u0 + uw * cover.s0;
    // t grows upwards from the bottom edge while v grows down, hence the minus signs: with v0 = 10
    // and vh = 20, t = 0 gives v = 30 and t = 1 gives 10.
    const float dv = -vh * cover.dt, dvy = -vh * cover.dty, vAt0 = v0 + vh - vh * cover.t0;
    QuadCoverage::TexelBounds bounds{0, 0, 0, 0};
    if (picture) bounds = QuadCoverage::texelBounds(uv, picture->width, picture->height);
    const auto [minU, maxU, minV, maxV] = bounds;

    spans::Sampler at{};
    if (picture) {
        at.texels = picture->pixels.data();
        at.count = static_cast<int64_t>(picture->pixels.size());
        at.pitch = picture->rowPitch();
        at.lastX = picture->width - 1;
        at.lastY = picture->height - 1;
        at.du = fixed(du);
        at.dv = fixed(dv);
        // Texel centres lie at half coordinates; less 0.5, a whole number is a centre, so 3.5 is
        // stored as 3.0. The bounds are shifted just as at.u and at.v are below, to stay
        // comparable with them.
        at.minU = fixed(minU - 0.5f);
        at.maxU = fixed(maxU - 0.5f);
        at.minV = fixed(minV - 0.5f);
        at.maxV = fixed(maxV - 0.5f);
    }
    const uint32_t fill = packedColour(colour, order_);
    const bool white = colour.r == 255 && colour.g == 255 && colour.b == 255;
    // White leaves colour channels unscaled, so only its alpha can matter; any other colour takes
    // the full tint, whatever its alpha.
    const spans::Tint kind = !white             ? spans::Tint::Colour
                             : fill >> 24 < 255 ? spans::Tint::Alpha
                                                : spans::Tint::None;
    // In the order of a packed pixel's bytes.
    const uint8_t tint[4] = {static_cast<uint8_t>(fill), static_cast<uint8_t>(fill >> 8),
                             static_cast<uint8_t>(fill >> 16), static_cast<uint8_t>(fill >> 24)};
    spans::TexturedSpan textured = spans::texturedPortable;
    spans::FillSpan filled = spans::fillPortable;
#if defined(QZ_SPANS_X86)
    if (path_ == SpanPath::Avx512) {
        textured = spans::texturedAvx512;
        filled = spans::fillAvx512;
    } else if (path_ == SpanPath::Avx2) {
        textured = spans::texturedAvx2;
        filled = spans::fillAvx2;
    } else if (path_ == SpanPath::Sse2) {
        textured = spans::texturedSse2;
        filled = spans::fillSse2;
    }
#endif

    // Rows' spans are worked out four at a time, side by side.
    std::array<int, 4> starts{}, ends{};
    unsigned some = 0;
    for (int y = y0; y <= y1; ++y) {
        const int k = (y - y0) % 4;
        // Bit k of the mask says whether row y + k has a span. For rows 10 to 15 this runs at 10
        // and 14, and the last two results of the second call are never read.
        if (k == 0) some = cover.spans4(y, starts, ends);
        if (!(some >> k & 1)) continue;
        const float cy = y + 0.5f;
        const int xs = starts[k], xe = ends[k];

        uint32_t* d = row(y) + xs;
        // The end is exclusive, one past the last pixel.
        const int n = xe - xs;
        if (!picture) {
            filled(d, n, fill);
            continue;
        }
        // Worked out from y itself rather than stepped from the row above, so fixed-point rounding
        // does not build up down the quad and a band starting at any row gets the same texels.
        const float uRow = uAt0 + cy * duy + (xs + 0.5f) * du;
        const float vRow = vAt0 + cy * dvy + (xs + 0.5f) * dv;
        at.u = fixed(uRow - 0.5f);
        at.v = fixed(vRow - 0.5f);
        textured(d, n, at, tint, kind);
    }
}

QuadRasteriser::SpanPath QuadRasteriser::bestPath() {
    // Initialised once, even when several threads ask first together; later calls only read it.
    static const SpanPath path = best();
    return path;
}

bool QuadRasteriser::hasPath(SpanPath path) {
#if defined(QZ_SPANS_X86)
    switch (path) {
        case SpanPath::Avx512:
            return bestPath() == SpanPath::Avx512;
        case SpanPath::Avx2:
            // The paths are nested: a machine whose best is AVX-512 may run AVX2 too, and SSE2 and
            // the portable loops are open to every x86 build.
            return bestPath() == SpanPath::Avx512 || bestPath() == SpanPath::Avx2;
        default:
            return true;
    }
#else
    return path == SpanPath::Portable;
#endif
}

void QuadRasteriser::setPath(SpanPath path) {
    // A refused path leaves the current one in place, since running instructions the processor
    // lacks would end the program; path() tells which one holds.
    if (hasPath(path)) path_ = path;
}

}  // namespace engine
