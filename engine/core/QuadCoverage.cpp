#include "engine/core/QuadCoverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

QuadCoverage::QuadCoverage(const std::array<Vec2, 4>& p, int width, int height)
    : width_(width), height_(height) {
    const Vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-6f) return;
    const float inv = 1.0f / det;

    // Walk the edges with the inside on their left, whatever the winding (a negative scale
    // flips it).
    std::array<Vec2, 4> q = p;
    if (det < 0) std::reverse(q.begin(), q.end());
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = q[i], b = q[(i + 1) % 4];
        const float dx = b.x - a.x, dy = b.y - a.y;
        edges_.ax[i] = a.x;
        edges_.ay[i] = a.y;
        edges_.dx[i] = dx;
        edges_.dy[i] = dy;
        edges_.exclusive[i] = dy > 0 || (dy == 0 && dx < 0) ? 0 : -1;
        edges_.dyax[i] = dy * a.x;
        edges_.right[i] = dy > 0 ? -1 : 0;
        edges_.left[i] = dy < 0 ? -1 : 0;
        edges_.level[i] = edges_.right[i] || edges_.left[i] ? 0 : -1;
        edges_.divisor[i] = edges_.level[i] ? 1.0f : dy;
    }

    const float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    const float maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    const float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    const float maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    x0_ = std::max(0, static_cast<int>(std::floor(minX)));
    x1_ = std::min(width - 1, static_cast<int>(std::ceil(maxX)));
    y0_ = std::max(0, static_cast<int>(std::floor(minY)));
    y1_ = std::min(height - 1, static_cast<int>(std::ceil(maxY)));
    if (x0_ > x1_ || y0_ > y1_) return;
    empty_ = false;

    // Texture coordinates are affine in the pixel position.
    ds = e2.y * inv, dt = -e1.y * inv;    // per pixel to the right
    dsy = -e2.x * inv, dty = e1.x * inv;  // per pixel down
    s0 = (-p[0].x * e2.y + p[0].y * e2.x) * inv;
    t0 = (e1.x * -p[0].y - e1.y * -p[0].x) * inv;
}

namespace {

// Lanes of a where m is set, of b elsewhere.
template <typename Lanes, typename Masks>
Lanes pick(Masks m, Lanes a, Lanes b) {
    return reinterpret_cast<Lanes>((reinterpret_cast<Masks>(a) & m) |
                                   (reinterpret_cast<Masks>(b) & ~m));
}

}  // namespace

QuadCoverage::Lanes QuadCoverage::rowTerms(float cy) const {
    return edges_.dx * (cy - edges_.ay);
}

// The edge test w = dx (cy - ay) - dy (cx - ax) on all four edges, its first term the row's.
inline bool QuadCoverage::inside(Lanes row, float cx) const {
    const Lanes w = row - edges_.dy * (cx - edges_.ax);
    const Masks out = (w < 0) | ((w == 0) & edges_.exclusive);
    return (out[0] | out[1] | out[2] | out[3]) == 0;
}

bool QuadCoverage::span(int y, int& first, int& last) const {
    const float cy = y + 0.5f;
    const Lanes row = rowTerms(cy);
    // The row's span from the edges' equations, then made exact at both ends with the same
    // test every pixel would get; the quad is convex, so the span is contiguous.
    const Lanes c = row + edges_.dyax;  // w(cx) = c - dy cx
    const Masks shut = edges_.level & ((c < 0) | ((c == 0) & edges_.exclusive));
    if (shut[0] | shut[1] | shut[2] | shut[3]) return false;
    // The crossings, each edge's kept to the end it bounds (the others out of the way).
    constexpr float kFar = std::numeric_limits<float>::infinity();
    const Lanes at = c / edges_.divisor;
    const Lanes his = pick(edges_.right, at, Lanes{} + kFar);
    const Lanes los = pick(edges_.left, at, Lanes{} - kFar);
    float lo = static_cast<float>(x0_), hi = static_cast<float>(x1_) + 1;
    for (int i = 0; i < 4; ++i) {
        hi = std::min(hi, his[i]);
        lo = std::max(lo, los[i]);
    }
    if (lo > hi + 1) return false;
    int xs = std::max(x0_, static_cast<int>(std::floor(lo - 0.5f)) - 1);
    int xe = std::min(x1_, static_cast<int>(std::ceil(hi - 0.5f)) + 1);
    while (xs <= xe && !inside(row, xs + 0.5f)) ++xs;
    while (xe >= xs && !inside(row, xe + 0.5f)) --xe;
    first = xs;
    last = xe;
    return xs <= xe;
}

QuadCoverage::TexelBounds QuadCoverage::texelBounds(const Rect& uv, int w, int h) {
    const float u0 = uv.origin.x, v0 = uv.origin.y, uw = uv.size.width, vh = uv.size.height;
    float minU = std::min(u0, u0 + uw) + 0.5f, maxU = std::max(u0, u0 + uw) - 0.5f;
    float minV = std::min(v0, v0 + vh) + 0.5f, maxV = std::max(v0, v0 + vh) - 0.5f;
    if (minU > maxU) minU = maxU = u0 + uw / 2;
    if (minV > maxV) minV = maxV = v0 + vh / 2;
    const float wf = static_cast<float>(w), hf = static_cast<float>(h);
    return {std::clamp(minU, 0.5f, wf - 0.5f), std::clamp(maxU, 0.5f, wf - 0.5f),
            std::clamp(minV, 0.5f, hf - 0.5f), std::clamp(maxV, 0.5f, hf - 0.5f)};
}

}  // namespace engine
