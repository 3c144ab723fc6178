/*
 * Draws horizontal runs of premultiplied pixels over a destination row, either sampled bilinearly
 * from a texture or in one colour. A textured run first has to pass fitsLanes; then each group of
 * four is clamped, fetched, weighed, tinted and blended with channels widened to 16 bits. The
 * helpers rely on channels and weights of at most 255, which keeps their sums within a lane. In
 * both entry points n is the index of the last pixel, not a count.
 */
#include "engine/platform/sdl/Spans.h"

#if defined(QZ_SPANS_X86)

#include <emmintrin.h>

#include <algorithm>

// Four pixels at a time with SSE2, which every x86-64 has: the same integer steps as the
// portable loop (see the AVX2 loops). SSE2 has no gather, no 32-bit minimum or product and no
// masked load, so texels are fetched one by one and a span's last few pixels go the portable
// way; the weighing and blending are in vectors.
namespace engine::spans {

namespace {

// The difference b - a may be negative and the product may wrap, but the sum is right modulo 65536
// and its true value is at most 65408. With a = 200, b = 100, f = 128: 51200 - 12800 + 128 =
// 38528, and the shift gives 150.
inline __m128i lerp(__m128i a, __m128i b, __m128i f) {
    const __m128i sum =
        _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), f));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Divides by 255 with rounding and no division. The largest case, 255 * 255 + 128 = 65153, plus
// its own high byte 254 is 65407, which still fits unsigned 16 bits and gives 255.
inline __m128i scale255(__m128i s, __m128i k) {
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, k), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i over(__m128i s, __m128i d) {
    // Alpha is the fourth lane of each pixel; both shuffles copy it over that pixel's four lanes.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), a);
    // The mask drops a carry out of a channel as the portable pack does; without it the later
    // packus would saturate to 255 instead. An opaque source needs no branch, since its inverse of
    // 0 scales the destination to 0.
    return _mm_and_si128(_mm_add_epi16(s, scale255(d, inverse)), _mm_set1_epi16(255));
}

inline __m128i clampLanes(__m128i x, __m128i lo, __m128i hi) {
    const __m128i below = _mm_cmplt_epi32(x, lo);
    x = _mm_or_si128(_mm_and_si128(below, lo), _mm_andnot_si128(below, x));
    const __m128i above = _mm_cmpgt_epi32(x, hi);
    return _mm_or_si128(_mm_and_si128(above, hi), _mm_andnot_si128(above, x));
}

}  // namespace

void texturedSse2(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4], Tint kind) {
    // Coordinates are 16.16 fixed point in 32-bit lanes here, so a span whose ends or limits do
    // not fit takes the 64-bit loop.
    if (!fitsLanes(at, n)) {
        texturedPortable(d, n, at, tint, kind);
        return;
    }
    const int32_t du = static_cast<int32_t>(at.du), dv = static_cast<int32_t>(at.dv);
    __m128i u =
        _mm_setr_epi32(static_cast<int32_t>(at.u), static_cast<int32_t>(at.u + du),
                       static_cast<int32_t>(at.u + 2 * du), static_cast<int32_t>(at.u + 3 * du));
    __m128i v =
        _mm_setr_epi32(static_cast<int32_t>(at.v), static_cast<int32_t>(at.v + dv),
                       static_cast<int32_t>(at.v + 2 * dv), static_cast<int32_t>(at.v + 3 * dv));
    // Multiplied unsigned because four steps may exceed an int; the lanes wrap the same way, and
    // those read back lie within the checked span.
    const __m128i du4 = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 4u));
    const __m128i dv4 = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 4u));
    const __m128i minU = _mm_set1_epi32(static_cast<int32_t>(at.minU));
    const __m128i maxU = _mm_set1_epi32(static_cast<int32_t>(at.maxU));
    const __m128i minV = _mm_set1_epi32(static_cast<int32_t>(at.minV));
    const __m128i maxV = _mm_set1_epi32(static_cast<int32_t>(at.maxV));
    const __m128i half = _mm_set1_epi32(128), byte = _mm_set1_epi32(255);
    const __m128i zero = _mm_setzero_si128();
    // Lanes run blue, green, red, alpha, the order of tint. Alpha alone scales all four, which
    // keeps the pixel premultiplied.
    const __m128i k = kind == Tint::Alpha ? _mm_set1_epi16(tint[3])
                                          : _mm_setr_epi16(tint[0], tint[1], tint[2], tint[3],
                                                           tint[0], tint[1], tint[2], tint[3]);
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    alignas(16) int32_t cus[4], cvs[4];
    alignas(16) uint32_t p[4][4];

    int i = 0;
    for (; i + 3 <= n; i += 4) {
        // Adding 128 rounds to the nearest 1/256 texel: 0x18000 becomes 0x18080, texel 1 with
        // weight 128.
        const __m128i cu = _mm_add_epi32(clampLanes(u, minU, maxU), half);
        const __m128i cv = _mm_add_epi32(clampLanes(v, minV, maxV), half);
        u = _mm_add_epi32(u, du4);
        v = _mm_add_epi32(v, dv4);
        _mm_store_si128(reinterpret_cast<__m128i*>(cus), cu);
        _mm_store_si128(reinterpret_cast<__m128i*>(cvs), cv);
        for (int j = 0; j < 4; ++j) {
            const int tx = cus[j] >> 16, ty = cvs[j] >> 16;
            const int tx1 = std::min(tx + 1, at.lastX), ty1 = std::min(ty + 1, at.lastY);
            const uint32_t* row0 = at.texels + static_cast<size_t>(ty) * at.pitch;
            const uint32_t* row1 = at.texels + static_cast<size_t>(ty1) * at.pitch;
            p[0][j] = row0[tx];
            p[1][j] = row0[tx1];
            p[2][j] = row1[tx];
            p[3][j] = row1[tx1];
        }
        const __m128i fx = _mm_and_si128(_mm_srli_epi32(cu, 8), byte);
        const __m128i fy = _mm_and_si128(_mm_srli_epi32(cv, 8), byte);
        // Each weight is copied to both halves of its 32 bits, then doubled by the unpacks, so all
        // four channels of a pixel share it. Lo serves pixels 0 and 1, Hi pixels 2 and 3.
        const __m128i fx2 = _mm_or_si128(fx, _mm_slli_epi32(fx, 16));
        const __m128i fy2 = _mm_or_si128(fy, _mm_slli_epi32(fy, 16));
        const __m128i fxLo = _mm_unpacklo_epi32(fx2, fx2), fxHi = _mm_unpackhi_epi32(fx2, fx2);
        const __m128i fyLo = _mm_unpacklo_epi32(fy2, fy2), fyHi = _mm_unpackhi_epi32(fy2, fy2);
        const __m128i p00 = _mm_load_si128(reinterpret_cast<const __m128i*>(p[0]));
        const __m128i p10 = _mm_load_si128(reinterpret_cast<const __m128i*>(p[1]));
        const __m128i p01 = _mm_load_si128(reinterpret_cast<const __m128i*>(p[2]));
        const __m128i p11 = _mm_load_si128(reinterpret_cast<const __m128i*>(p[3]));
        __m128i sLo =
            lerp(lerp(_mm_unpacklo_epi8(p00, zero), _mm_unpacklo_epi8(p10, zero), fxLo),
                 lerp(_mm_unpacklo_epi8(p01, zero), _mm_unpacklo_epi8(p11, zero), fxLo), fyLo);
        __m128i sHi =
            lerp(lerp(_mm_unpackhi_epi8(p00, zero), _mm_unpackhi_epi8(p10, zero), fxHi),
                 lerp(_mm_unpackhi_epi8(p01, zero), _mm_unpackhi_epi8(p11, zero), fxHi), fyHi);
        if (kind != Tint::None) {
            sLo = scale255(sLo, k);
            sHi = scale255(sHi, k);
        }
        __m128i* at4 = reinterpret_cast<__m128i*>(d + i);
        const __m128i dst = _mm_loadu_si128(at4);
        const __m128i out = _mm_packus_epi16(over(sLo, _mm_unpacklo_epi8(dst, zero)),
                                             over(sHi, _mm_unpackhi_epi8(dst, zero)));
        // Pixels whose alpha came out as 0 keep the destination untouched, even if a colour lane
        // is not 0, matching the skip in the portable loop.
        const __m128i clear =
            _mm_cmpeq_epi32(_mm_and_si128(_mm_packus_epi16(sLo, sHi), alphaByte), zero);
        _mm_storeu_si128(at4,
                         _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, out)));
    }
    // With n = 9 the loop ends at i = 8 and the last index left is 1, so two pixels remain; with n
    // = 7 nothing does.
    if (i <= n) {
        Sampler rest = at;
        rest.u += i * at.du;
        rest.v += i * at.dv;
        texturedPortable(d + i, n - i, rest, tint, kind);
    }
}

void fillSse2(uint32_t* d, int n, uint32_t colour) {
    const __m128i zero = _mm_setzero_si128();
    // Two copies of the colour, so the same vector blends with either half of the destination.
    const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(colour)), zero);
    int i = 0;
    for (; i + 3 <= n; i += 4) {
        __m128i* at4 = reinterpret_cast<__m128i*>(d + i);
        const __m128i dst = _mm_loadu_si128(at4);
        _mm_storeu_si128(at4, _mm_packus_epi16(over(s, _mm_unpacklo_epi8(dst, zero)),
                                               over(s, _mm_unpackhi_epi8(dst, zero))));
    }
    if (i <= n) fillPortable(d + i, n - i, colour);
}

}  // namespace engine::spans

#endif
