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
int32_t fixed(float texels) {
    const float f = texels * 65536.0f;
    return static_cast<int32_t>(f < 0 ? f - 0.5f : f + 0.5f);
}

// Where a row's first pixel samples the picture and how far each next pixel moves, with the
// bounds sampling is clamped to (texel centres, less half a texel).
struct Sampler {
    const uint32_t* texels;
    int width, lastX, lastY;
    int32_t u, v, du, dv, minU, maxU, minV, maxV;
};

enum class Tint { None, Alpha, Colour };

// One row's pixels: bilinear in 8-bit fractions, multiplied by the tint, over what is there.
template <Tint kTint>
void texturedSpan(uint32_t* d, int n, const Sampler& at, const uint32_t (&tint)[4]) {
    int32_t u = at.u, v = at.v;
    for (int i = 0; i <= n; ++i, u += at.du, v += at.dv) {
        const int32_t cu = std::clamp(u, at.minU, at.maxU) + 128;
        const int32_t cv = std::clamp(v, at.minV, at.maxV) + 128;
        const int tx = cu >> 16, ty = cv >> 16;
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

void QuadRasteriser::drawQuad(const PackedPicture* picture, const std::array<Vec2, 4>& p,
                              const Rect& uv, Color4B colour, PixelRows rows) {
    if (colour.a == 0) return;
    if (picture && (picture->width <= 0 || picture->height <= 0)) return;
    const float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    const float maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    const int y0 = std::max({0, rows.first, static_cast<int>(std::floor(minY))});
    const int y1 = std::min({height_ - 1, rows.last, static_cast<int>(std::ceil(maxY))});
    if (y0 > y1) return;  // most quads, for a band of rows

    // The quad is the image of its picture rectangle under an affine map (a node transform):
    // p = bl + s (br - bl) + t (tl - bl), with s across and t up, both 0 to 1. The geometry
    // is the headless renderer's, test for test, so that both cover the same pixels.
    const Vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-6f) return;
    const float inv = 1.0f / det;

    std::array<Vec2, 4> q = p;
    if (det < 0) std::reverse(q.begin(), q.end());
    struct Edge {
        float ax, ay, dx, dy;
        bool inclusive;  // a pixel centre exactly on the edge belongs to one quad only
    };
    std::array<Edge, 4> edges;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = q[i], b = q[(i + 1) % 4];
        const float dx = b.x - a.x, dy = b.y - a.y;
        edges[i] = {a.x, a.y, dx, dy, dy > 0 || (dy == 0 && dx < 0)};
    }
    const float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    const float maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX)));
    if (x0 > x1) return;
    auto inside = [&](float cx, float cy) {
        for (const Edge& e : edges) {
            const float w = e.dx * (cy - e.ay) - e.dy * (cx - e.ax);
            if (w < 0 || (w == 0 && !e.inclusive)) return false;
        }
        return true;
    };

    // The picture's texel coordinates are affine in the pixel position.
    const float ds = e2.y * inv, dt = -e1.y * inv;    // per pixel to the right
    const float dsy = -e2.x * inv, dty = e1.x * inv;  // per pixel down
    const float s0 = (-p[0].x * e2.y + p[0].y * e2.x) * inv;
    const float t0 = (e1.x * -p[0].y - e1.y * -p[0].x) * inv;
    const float u0 = uv.origin.x, v0 = uv.origin.y, uw = uv.size.width, vh = uv.size.height;
    const float du = uw * ds, duy = uw * dsy, uAt0 = u0 + uw * s0;
    const float dv = -vh * dt, dvy = -vh * dty, vAt0 = v0 + vh - vh * t0;

    // Texel centres inside the rectangle (its middle when it is under a texel wide) and
    // inside the picture, as bilinear sampling clamps them.
    float minU = 0, maxU = 0, minV = 0, maxV = 0;
    if (picture) {
        minU = std::min(u0, u0 + uw) + 0.5f, maxU = std::max(u0, u0 + uw) - 0.5f;
        minV = std::min(v0, v0 + vh) + 0.5f, maxV = std::max(v0, v0 + vh) - 0.5f;
        if (minU > maxU) minU = maxU = u0 + uw / 2;
        if (minV > maxV) minV = maxV = v0 + vh / 2;
        minU = std::clamp(minU, 0.5f, picture->width - 0.5f);
        maxU = std::clamp(maxU, 0.5f, picture->width - 0.5f);
        minV = std::clamp(minV, 0.5f, picture->height - 0.5f);
        maxV = std::clamp(maxV, 0.5f, picture->height - 0.5f);
    }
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
        // The row's span from the edges' equations, then made exact at both ends with the
        // same test every pixel would get; the quad is convex, so the span is contiguous.
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1) + 1;
        bool empty = false;
        for (const Edge& e : edges) {
            const float c = e.dx * (cy - e.ay) + e.dy * e.ax;  // w(cx) = c - dy cx
            if (e.dy > 0)
                hi = std::min(hi, c / e.dy);
            else if (e.dy < 0)
                lo = std::max(lo, c / e.dy);
            else if (c < 0 || (c == 0 && !e.inclusive))
                empty = true;
        }
        if (empty || lo > hi + 1) continue;
        int xs = std::max(x0, static_cast<int>(std::floor(lo - 0.5f)) - 1);
        int xe = std::min(x1, static_cast<int>(std::ceil(hi - 0.5f)) + 1);
        while (xs <= xe && !inside(xs + 0.5f, cy)) ++xs;
        while (xe >= xs && !inside(xe + 0.5f, cy)) --xe;
        if (xs > xe) continue;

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
