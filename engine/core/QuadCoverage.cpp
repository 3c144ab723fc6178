#include "engine/core/QuadCoverage.h"

#include <algorithm>
#include <bit>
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

// The edge test w = dx (cy - ay) - dy (cx - ax), its first term the row's, edge by edge on
// four pixel centres at once.
inline unsigned QuadCoverage::insideFour(Lanes row, int x) const {
    const Lanes cx = __builtin_convertvector((Masks{0, 1, 2, 3} + x), Lanes) + 0.5f;
    Masks out{};
    for (int i = 0; i < 4; ++i) {
        const Lanes w = row[i] - edges_.dy[i] * (cx - edges_.ax[i]);
        out |= (w < 0) | ((w == 0) & edges_.exclusive[i]);
    }
    return (out[0] ? 0u : 1u) | (out[1] ? 0u : 2u) | (out[2] ? 0u : 4u) | (out[3] ? 0u : 8u);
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
    xs = firstInside(row, xs, xe);
    xe = lastInside(row, xe, xs);
    first = xs;
    last = xe;
    return xs <= xe;
}

// As a pixel-by-pixel walk finds them, four pixels a step.
int QuadCoverage::firstInside(Lanes row, int x, int end) const {
    for (; x <= end; x += 4)
        if (const unsigned in = insideFour(row, x) & (end - x >= 3 ? 15u : (2u << (end - x)) - 1))
            return x + std::countr_zero(in);
    return end + 1;
}

int QuadCoverage::lastInside(Lanes row, int x, int start) const {
    for (; x >= start; x -= 4)
        if (const unsigned in =
                insideFour(row, x - 3) & (x - start >= 3 ? 15u : 15u << (3 - (x - start))))
            return x + std::bit_width(in) - 4;
    return start - 1;
}

namespace {

// std::floor and std::ceil lane by lane, as ints, for values well inside an int's range.
template <typename Masks, typename Lanes>
Masks floors(Lanes x) {
    const Masks t = __builtin_convertvector(x, Masks);
    return t + (__builtin_convertvector(t, Lanes) > x);
}

template <typename Masks, typename Lanes>
Masks ceils(Lanes x) {
    const Masks t = __builtin_convertvector(x, Masks);
    return t - (__builtin_convertvector(t, Lanes) < x);
}

}  // namespace

// span()'s steps with the four rows in the lanes, the same sums on each: the estimate of
// where each row's span ends, then four pixels from either end of every row tested at once;
// a row whose end is further on walks on by itself.
unsigned QuadCoverage::spans4(int y, std::array<int, 4>& first, std::array<int, 4>& last) const {
    const Lanes cy = __builtin_convertvector((Masks{0, 1, 2, 3} + y), Lanes) + 0.5f;
    std::array<Lanes, 4> row;  // edge by edge, row by row
    Masks shut{};
    Lanes lo = Lanes{} + static_cast<float>(x0_), hi = Lanes{} + (static_cast<float>(x1_) + 1);
    for (int i = 0; i < 4; ++i) {
        row[i] = edges_.dx[i] * (cy - edges_.ay[i]);
        const Lanes c = row[i] + edges_.dyax[i];
        if (edges_.level[i]) {
            shut |= (c < 0) | ((c == 0) & edges_.exclusive[i]);
        } else {
            const Lanes at = c / edges_.dy[i];
            if (edges_.right[i])
                hi = pick(at < hi, at, hi);  // std::min(hi, at)
            else
                lo = pick(lo < at, at, lo);  // std::max(lo, at)
        }
    }
    const Masks none = shut | (lo > hi + 1);
    Masks xs = floors<Masks>(pick(none, Lanes{}, lo) - 0.5f) - 1;
    Masks xe = ceils<Masks>(pick(none, Lanes{}, hi) - 0.5f) + 1;
    xs = pick(xs < x0_, Masks{} + x0_, xs);
    xe = pick(xe > x1_, Masks{} + x1_, xe);
    // Whether pixels xs + k and xe - 3 + k are inside, row by row.
    std::array<Masks, 4> fromStart, fromEnd;
    for (int k = 0; k < 4; ++k) {
        const Lanes cs = __builtin_convertvector(xs + k, Lanes) + 0.5f;
        const Lanes ce = __builtin_convertvector(xe + (k - 3), Lanes) + 0.5f;
        Masks outS{}, outE{};
        for (int i = 0; i < 4; ++i) {
            const Lanes ws = row[i] - edges_.dy[i] * (cs - edges_.ax[i]);
            const Lanes we = row[i] - edges_.dy[i] * (ce - edges_.ax[i]);
            outS |= (ws < 0) | ((ws == 0) & edges_.exclusive[i]);
            outE |= (we < 0) | ((we == 0) & edges_.exclusive[i]);
        }
        fromStart[k] = ~outS;
        fromEnd[k] = ~outE;
    }
    unsigned some = 0;
    for (int r = 0; r < 4; ++r) {
        if (none[r]) continue;
        const Lanes edges{row[0][r], row[1][r], row[2][r], row[3][r]};
        int s = xs[r], e = xe[r];
        unsigned in = 0;
        for (int k = 0; k < 4; ++k) in |= fromStart[k][r] ? 1u << k : 0u;
        in &= e - s >= 3 ? 15u : (2u << (e - s)) - 1;
        s = in ? s + std::countr_zero(in) : firstInside(edges, s + 4, e);
        if (s > e) continue;
        in = 0;
        for (int k = 0; k < 4; ++k) in |= fromEnd[k][r] ? 1u << k : 0u;
        in &= e - s >= 3 ? 15u : 15u << (3 - (e - s));
        e = in ? e + std::bit_width(in) - 4 : lastInside(edges, e - 4, s);
        first[r] = s;
        last[r] = e;
        some |= 1u << r;
    }
    return some;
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
