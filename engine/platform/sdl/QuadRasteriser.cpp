#include "engine/platform/sdl/QuadRasteriser.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A pixel's four channels in the four 16-bit lanes of a word (00AA 00GG 00RR 00BB), so that
// one multiplication weighs all of them: a channel times a weight of at most 256 fits a lane.
constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;

uint64_t spread(uint32_t p) {
    const uint64_t v = p;
    return (v | (v << 24)) & kLanes;
}

uint32_t pack(uint64_t s) {
    return static_cast<uint32_t>(s & 0x00FF00FF) | static_cast<uint32_t>((s >> 24) & 0xFF00FF00);
}

// a + (b - a) f / 256, rounded, lane by lane, f from 0 to 256.
uint64_t lerp(uint64_t a, uint64_t b, uint32_t f) {
    return ((a * (256 - f) + b * f + 0x0080008000800080ull) >> 8) & kLanes;
}

// Each lane times k / 255, rounded; lanes of at most 255, k at most 255.
uint64_t scale255(uint64_t s, uint32_t k) {
    const uint64_t x = s * k + 0x0080008000800080ull;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

uint32_t premultiplied(Color4B c) {
    auto m = [&](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
    return (static_cast<uint32_t>(c.a) << 24) | (m(c.r) << 16) | (m(c.g) << 8) | m(c.b);
}

// Source over destination, both premultiplied and spread.
uint32_t over(uint64_t src, uint32_t dst) {
    const uint32_t a = static_cast<uint32_t>(src >> 48);
    if (a == 255) return pack(src);
    return pack(src + scale255(spread(dst), 255 - a));
}

// Texel coordinates in 16.16 fixed point, rounded: stepping along a row is then an addition.
// 64 bits, and bounded: a sliver of a quad may step thousands of texels a pixel.
int64_t fixed(float texels) {
    const float f = std::clamp(texels * 65536.0f, -1e15f, 1e15f);
    return static_cast<int64_t>(f < 0 ? f - 0.5f : f + 0.5f);
}

// Where a row's first pixel samples the picture and how far each next pixel moves, with the
// bounds sampling is clamped to (texel centres, less half a texel).
struct Sampler {
    const uint32_t* texels;
    int width, lastX, lastY;
    int64_t u, v, du, dv, minU, maxU, minV, maxV;
};

enum class Tint { None, Alpha, Colour };

// One row's pixels: bilinear in 8-bit fractions, multiplied by the tint, over what is there.
template <Tint kTint>
void texturedSpan(uint32_t* d, int n, const Sampler& at, const uint32_t (&tint)[4]) {
    int64_t u = at.u, v = at.v;
    for (int i = 0; i <= n; ++i, u += at.du, v += at.dv) {
        const int64_t cu = std::clamp(u, at.minU, at.maxU) + 128;
        const int64_t cv = std::clamp(v, at.minV, at.maxV) + 128;
        const int tx = static_cast<int>(cu >> 16), ty = static_cast<int>(cv >> 16);
        const int tx1 = std::min(tx + 1, at.lastX), ty1 = std::min(ty + 1, at.lastY);
        const uint32_t* row0 = at.texels + static_cast<size_t>(ty) * at.width;
        const uint32_t* row1 = at.texels + static_cast<size_t>(ty1) * at.width;
        const uint32_t p00 = row0[tx], p10 = row0[tx1], p01 = row1[tx], p11 = row1[tx1];
        if ((p00 | p10 | p01 | p11) == 0) continue;  // the clear corners of a ball, a label
        // Inside a plain area (a label's ink, a block's face) there is nothing to weigh.
        uint64_t s = spread(p00);
        if (p00 != p10 || p00 != p01 || p00 != p11) {
            const uint32_t fx = (cu >> 8) & 255, fy = (cv >> 8) & 255;
            s = lerp(lerp(s, spread(p10), fx), lerp(spread(p01), spread(p11), fx), fy);
        }
        if constexpr (kTint == Tint::Alpha) {
            s = scale255(s, tint[3]);
        } else if constexpr (kTint == Tint::Colour) {
            s = (((s & 0xFFFF) * tint[0] + 127) / 255) |
                (((s >> 16 & 0xFFFF) * tint[1] + 127) / 255) << 16 |
                (((s >> 32 & 0xFFFF) * tint[2] + 127) / 255) << 32 |
                (((s >> 48) * tint[3] + 127) / 255) << 48;
        }
        if ((s >> 48) == 0) continue;
        d[i] = over(s, d[i]);
    }
}

}  // namespace

PackedPicture PackedPicture::of(const Image& straight) {
    PackedPicture p;
    p.width = straight.width;
    p.height = straight.height;
    p.pixels.resize(static_cast<size_t>(straight.width) * straight.height);
    const uint8_t* s = straight.rgba.data();
    for (uint32_t& d : p.pixels) {
        d = premultiplied({s[0], s[1], s[2], s[3]});
        s += 4;
    }
    return p;
}

void QuadRasteriser::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void QuadRasteriser::clear(Color4B colour, PixelRows rows) {
    const size_t first = static_cast<size_t>(std::clamp(rows.first, 0, height_)) * width_;
    const size_t end = static_cast<size_t>(std::clamp(rows.last + 1, 0, height_)) * width_;
    if (first < end)
        std::fill(pixels_.begin() + first, pixels_.begin() + end, premultiplied(colour));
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
    const int y0 = std::max(rows.first, cover.firstRow());
    const int y1 = std::min(rows.last, cover.lastRow());
    if (y0 > y1) return;  // most quads, for a band of rows

    // The picture's texel coordinates are affine in the pixel position.
    const float u0 = uv.origin.x, v0 = uv.origin.y, uw = uv.size.width, vh = uv.size.height;
    const float du = uw * cover.ds, duy = uw * cover.dsy, uAt0 = u0 + uw * cover.s0;
    const float dv = -vh * cover.dt, dvy = -vh * cover.dty, vAt0 = v0 + vh - vh * cover.t0;
    QuadCoverage::TexelBounds bounds{0, 0, 0, 0};
    if (picture) bounds = QuadCoverage::texelBounds(uv, picture->width, picture->height);
    const auto [minU, maxU, minV, maxV] = bounds;

    Sampler at{};
    if (picture) {
        at.texels = picture->pixels.data();
        at.width = picture->width;
        at.lastX = picture->width - 1;
        at.lastY = picture->height - 1;
        at.du = fixed(du);
        at.dv = fixed(dv);
        at.minU = fixed(minU - 0.5f);
        at.maxU = fixed(maxU - 0.5f);
        at.minV = fixed(minV - 0.5f);
        at.maxV = fixed(maxV - 0.5f);
    }
    const uint32_t fill = premultiplied(colour);
    const bool white = colour.r == 255 && colour.g == 255 && colour.b == 255;
    // In the order of a spread pixel's lanes: blue, red, green, alpha.
    const uint32_t tint[4] = {fill & 0xFF, (fill >> 16) & 0xFF, (fill >> 8) & 0xFF, fill >> 24};

    for (int y = y0; y <= y1; ++y) {
        const float cy = y + 0.5f;
        int xs = 0, xe = -1;
        if (!cover.span(y, xs, xe)) continue;

        uint32_t* d = &pixels_[static_cast<size_t>(y) * width_ + xs];
        const int n = xe - xs;
        if (!picture) {
            const uint64_t src = spread(fill);
            for (int i = 0; i <= n; ++i) d[i] = over(src, d[i]);
            continue;
        }
        const float uRow = uAt0 + cy * duy + (xs + 0.5f) * du;
        const float vRow = vAt0 + cy * dvy + (xs + 0.5f) * dv;
        at.u = fixed(uRow - 0.5f);
        at.v = fixed(vRow - 0.5f);
        if (white && tint[3] == 255)
            texturedSpan<Tint::None>(d, n, at, tint);
        else if (white)
            texturedSpan<Tint::Alpha>(d, n, at, tint);
        else
            texturedSpan<Tint::Colour>(d, n, at, tint);
    }
}

}  // namespace engine
