#include <algorithm>
#include <limits>

#include "engine/platform/sdl/Spans.h"

namespace engine::spans {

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

// Source over destination, both premultiplied, the source spread.
uint32_t over(uint64_t src, uint32_t dst) {
    const uint32_t a = static_cast<uint32_t>(src >> 48);
    if (a == 255) return pack(src);
    return pack(src + scale255(spread(dst), 255 - a));
}

template <Tint kTint>
void texturedSpan(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4]) {
    int64_t u = at.u, v = at.v;
    for (int i = 0; i <= n; ++i, u += at.du, v += at.dv) {
        const int64_t cu = std::clamp(u, at.minU, at.maxU) + 128;
        const int64_t cv = std::clamp(v, at.minV, at.maxV) + 128;
        const int tx = static_cast<int>(cu >> 16), ty = static_cast<int>(cv >> 16);
        const int tx1 = std::min(tx + 1, at.lastX), ty1 = std::min(ty + 1, at.lastY);
        const uint32_t* row0 = at.texels + static_cast<size_t>(ty) * at.pitch;
        const uint32_t* row1 = at.texels + static_cast<size_t>(ty1) * at.pitch;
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
            // The lanes are blue, red, green, alpha.
            s = (((s & 0xFFFF) * tint[0] + 127) / 255) |
                (((s >> 16 & 0xFFFF) * tint[2] + 127) / 255) << 16 |
                (((s >> 32 & 0xFFFF) * tint[1] + 127) / 255) << 32 |
                (((s >> 48) * tint[3] + 127) / 255) << 48;
        }
        if ((s >> 48) == 0) continue;
        d[i] = over(s, d[i]);
    }
}

bool inLanes(int64_t x) {
    // A margin for the rounding added before the shifts.
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max() / 2;
    return x > -kLimit && x < kLimit;
}

}  // namespace

void texturedPortable(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4], Tint kind) {
    if (kind == Tint::None)
        texturedSpan<Tint::None>(d, n, at, tint);
    else if (kind == Tint::Alpha)
        texturedSpan<Tint::Alpha>(d, n, at, tint);
    else
        texturedSpan<Tint::Colour>(d, n, at, tint);
}

void fillPortable(uint32_t* d, int n, uint32_t colour) {
    const uint64_t src = spread(colour);
    for (int i = 0; i <= n; ++i) d[i] = over(src, d[i]);
}

bool fitsLanes(const Sampler& at, int n) {
    if (!inLanes(at.du) || !inLanes(at.dv) || !inLanes(at.u) || !inLanes(at.v)) return false;
    if (!inLanes(at.u + n * at.du) || !inLanes(at.v + n * at.dv)) return false;
    if (!inLanes(at.maxU) || !inLanes(at.maxV) || at.minU < 0 || at.minV < 0) return false;
    // Texel indices are 32-bit too.
    return static_cast<int64_t>(at.pitch) * (at.lastY + 1) <= std::numeric_limits<int32_t>::max();
}

}  // namespace engine::spans
