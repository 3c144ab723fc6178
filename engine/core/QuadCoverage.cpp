#include "engine/core/QuadCoverage.h"

#include <algorithm>
#include <cmath>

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
        edges_[i] = {a.x, a.y, dx, dy, dy > 0 || (dy == 0 && dx < 0)};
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

bool QuadCoverage::inside(float cx, float cy) const {
    for (const Edge& e : edges_) {
        const float w = e.dx * (cy - e.ay) - e.dy * (cx - e.ax);
        if (w < 0 || (w == 0 && !e.inclusive)) return false;
    }
    return true;
}

bool QuadCoverage::span(int y, int& first, int& last) const {
    const float cy = y + 0.5f;
    // The row's span from the edges' equations, then made exact at both ends with the same
    // test every pixel would get; the quad is convex, so the span is contiguous.
    float lo = static_cast<float>(x0_), hi = static_cast<float>(x1_) + 1;
    bool none = false;
    for (const Edge& e : edges_) {
        const float c = e.dx * (cy - e.ay) + e.dy * e.ax;  // w(cx) = c - dy cx
        if (e.dy > 0)
            hi = std::min(hi, c / e.dy);
        else if (e.dy < 0)
            lo = std::max(lo, c / e.dy);
        else if (c < 0 || (c == 0 && !e.inclusive))
            none = true;
    }
    if (none || lo > hi + 1) return false;
    int xs = std::max(x0_, static_cast<int>(std::floor(lo - 0.5f)) - 1);
    int xe = std::min(x1_, static_cast<int>(std::ceil(hi - 0.5f)) + 1);
    while (xs <= xe && !inside(xs + 0.5f, cy)) ++xs;
    while (xe >= xs && !inside(xe + 0.5f, cy)) --xe;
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
