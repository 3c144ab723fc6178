/*
 * Draws one row of pixels over what the row holds, either sampled bilinearly from a picture or in
 * one flat colour. A textured span whose coordinates would not fit 32-bit lanes goes to the
 * portable loop; the others take one loop if they stay on one pair of texel rows, another if they
 * cross rows. Both loops step a Walk for clamped coordinates, fetch four texels a pixel, skip
 * blocks that are wholly clear and pass the rest to blend16, which weighs, tints and stores.
 * Callers must see cpuHasAvx512 return true first, as other CPUs lack these instructions.
 */
#include "engine/platform/sdl/Spans.h"

#if defined(QZ_SPANS_X86)

// GCC 12 warns falsely of an uninitialised value inside its own AVX-512 intrinsics (the
// undefined vector they start from, GCC bug 105593).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstddef>

// Sixteen pixels at a time with AVX-512 (F, BW and VL), chosen at run time where the CPU has
// it: the AVX2 loops' very steps in vectors twice as wide, so the same pixels. A row of an
// unturned quad takes sixteen pixels' texels from two 16-texel vectors of each texel row (one
// permute picks from all 32), and masks stand in for the AVX2 loops' partial loads and stores.
#define QZ_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx2")))
#define QZ_AVX512_INLINE \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx2"), always_inline)) inline

namespace engine::spans {

namespace {

// Works in unsigned 16-bit lanes as a * 256 + (b - a) * f + 128, shifted down by 8. A negative b -
// a wraps and comes back: a = 200, b = 100, f = 64 gives 51200 - 6400 + 128 = 44928, so 175. The
// shift must be the logical one, since sums pass 32767.
QZ_AVX512_INLINE __m512i lerp(__m512i a, __m512i b, __m512i f) {
    const __m512i sum =
        _mm512_add_epi16(_mm512_slli_epi16(a, 8), _mm512_mullo_epi16(_mm512_sub_epi16(b, a), f));
    return _mm512_srli_epi16(_mm512_add_epi16(sum, _mm512_set1_epi16(128)), 8);
}

// Divides by 255 without a division: for s = 200, k = 128, x is 25728, x >> 8 is 100, and 25828 >>
// 8 gives 100. With k = 255 a channel comes back unchanged, and with k = 0 it becomes 0.
QZ_AVX512_INLINE __m512i scale255(__m512i s, __m512i k) {
    const __m512i x = _mm512_add_epi16(_mm512_mullo_epi16(s, k), _mm512_set1_epi16(128));
    return _mm512_srli_epi16(_mm512_add_epi16(x, _mm512_srli_epi16(x, 8)), 8);
}

QZ_AVX512_INLINE __m512i over(__m512i s, __m512i d) {
    const __m512i a = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m512i inverse = _mm512_sub_epi16(_mm512_set1_epi16(255), a);
    // The mask makes a sum of 300 wrap to 44; without it the pack that follows would saturate to
    // 255 and the pixels would differ from the other loops'.
    return _mm512_and_si512(_mm512_add_epi16(s, scale255(d, inverse)), _mm512_set1_epi16(255));
}

// As the AVX2 loops' weights, in each 128-bit quarter.
QZ_AVX512_INLINE void weights(__m512i f, __m512i& lo, __m512i& hi) {
    // The weight is at most 255, so a copy shifted up by 16 fills both halves of its 32-bit lane,
    // and the unpacks double that to a pixel's four channels.
    const __m512i twice = _mm512_or_si512(f, _mm512_slli_epi32(f, 16));
    lo = _mm512_unpacklo_epi32(twice, twice);
    hi = _mm512_unpackhi_epi32(twice, twice);
}

// One bit for each pixel still to draw: left = 3 gives binary 111. Long spans need the separate
// case, because shifting a 32-bit value by 32 or more is undefined.
QZ_AVX512_INLINE __mmask16 firstLanes(int left) {
    return left >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
}

// Reads two texels from each index, so i + 1 and j + 1 must lie inside the picture too.
QZ_AVX512_INLINE __m128i pairsAt(const uint32_t* texels, int i, int j) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i));
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(texels + j)));
}

// The cast leaves the upper three quarters undefined; the inserts overwrite every one of them.
QZ_AVX512_INLINE __m512i quarters(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m512i ab = _mm512_inserti32x4(_mm512_castsi128_si512(a), b, 1);
    return _mm512_inserti32x4(_mm512_inserti32x4(ab, c, 2), d, 3);
}

// The texels at `index` and the next for sixteen pixels, pair by pair (see the AVX2 loops).
QZ_AVX512_INLINE void texelPairs(const uint32_t* texels, __m512i index, __mmask16 edge,
                                 __m512i& left, __m512i& right) {
    alignas(64) int32_t at[16];
    _mm512_store_si512(at, index);
    // The shuffles below work within 128-bit quarters, so a takes pixels 0, 1, 4, 5 and so on and
    // b takes 2, 3, 6, 7 and so on; each quarter then ends up with four neighbouring pixels in
    // order.
    const __m512 a = _mm512_castsi512_ps(
        quarters(pairsAt(texels, at[0], at[1]), pairsAt(texels, at[4], at[5]),
                 pairsAt(texels, at[8], at[9]), pairsAt(texels, at[12], at[13])));
    const __m512 b = _mm512_castsi512_ps(
        quarters(pairsAt(texels, at[2], at[3]), pairsAt(texels, at[6], at[7]),
                 pairsAt(texels, at[10], at[11]), pairsAt(texels, at[14], at[15])));
    right = _mm512_castps_si512(_mm512_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    left = _mm512_mask_blend_epi32(
        edge, _mm512_castps_si512(_mm512_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))), right);
}

// In a picture one column wide lastPair is -1, so single has to be tested before it is used.
struct Columns {
    __m512i lastX, lastPair;
    bool single;

    QZ_AVX512 explicit Columns(const Sampler& at)
        : lastX(_mm512_set1_epi32(at.lastX)),
          lastPair(_mm512_set1_epi32(at.lastX - 1)),
          single(at.lastX == 0) {}
};

// With lastX = 9, a pixel at column 9 loads columns 8 and 9 and takes 9 for both sides, while one
// at column 8 loads the same pair and keeps both. Nothing is read past the row's last column.
QZ_AVX512_INLINE void columnPairs(const uint32_t* texels, __m512i row, __m512i tx, const Columns& c,
                                  __m512i& left, __m512i& right) {
    if (c.single) {
        left = right = _mm512_i32gather_epi32(_mm512_add_epi32(row, tx), texels, 4);
        return;
    }
    texelPairs(texels, _mm512_add_epi32(row, _mm512_min_epi32(tx, c.lastPair)),
               _mm512_cmpeq_epi32_mask(tx, c.lastX), left, right);
}

// Holds the tint as 16-bit lanes, to match the unpacked channels; it is not read when kind is
// None.
struct Blend {
    Tint kind;
    __m512i tint, zero, alphaByte;
};

// Mixes across columns first, then between the two rows. Unpacking and packing both work by
// 128-bit quarter, so the pixels return to their order without a permute.
QZ_AVX512_INLINE void blend16(uint32_t* d, int left, __m512i p00, __m512i p10, __m512i p01,
                              __m512i p11, __m512i fxLo, __m512i fxHi, __m512i fyLo, __m512i fyHi,
                              const Blend& b) {
    const __m512i zero = b.zero;
    __m512i sLo =
        lerp(lerp(_mm512_unpacklo_epi8(p00, zero), _mm512_unpacklo_epi8(p10, zero), fxLo),
             lerp(_mm512_unpacklo_epi8(p01, zero), _mm512_unpacklo_epi8(p11, zero), fxLo), fyLo);
    __m512i sHi =
        lerp(lerp(_mm512_unpackhi_epi8(p00, zero), _mm512_unpackhi_epi8(p10, zero), fxHi),
             lerp(_mm512_unpackhi_epi8(p01, zero), _mm512_unpackhi_epi8(p11, zero), fxHi), fyHi);
    if (b.kind != Tint::None) {
        sLo = scale255(sLo, b.tint);
        sHi = scale255(sHi, b.tint);
    }
    const __m512i src = _mm512_packus_epi16(sLo, sHi);
    const __m512i alpha = _mm512_and_si512(src, b.alphaByte);
    // The shortcut stores all sixteen pixels, so it is barred to a shorter tail, whose store would
    // run past the span.
    if (left >= 16 && _mm512_cmpeq_epi32_mask(alpha, b.alphaByte) == 0xFFFF) {
        _mm512_storeu_si512(d, src);
        return;
    }
    const __mmask16 lanes = firstLanes(left);
    // Lanes outside the mask are neither read nor written, so a tail may end right at the end of
    // the row's memory.
    const __m512i dst = _mm512_maskz_loadu_epi32(lanes, d);
    const __m512i out = _mm512_packus_epi16(over(sLo, _mm512_unpacklo_epi8(dst, zero)),
                                            over(sHi, _mm512_unpackhi_epi8(dst, zero)));
    // Where alpha is 0 the old pixel stays even if the sample's colour bytes are not 0, which over
    // would have added.
    const __m512i kept = _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(alpha, zero), out, dst);
    _mm512_mask_storeu_epi32(d, lanes, kept);
}

QZ_AVX512_INLINE bool allZero(__m512i a, __m512i b, __m512i c, __m512i d) {
    const __m512i any = _mm512_or_si512(_mm512_or_si512(a, b), _mm512_or_si512(c, d));
    return _mm512_test_epi32_mask(any, any) == 0;
}

// Lane k starts at u + k * du and each call to nextU or nextV moves all lanes on by sixteen
// pixels, so a loop must call them exactly once a block, before any skip.
struct Walk {
    __m512i u, v, du16, dv16, minU, maxU, minV, maxV, half, byte;

    QZ_AVX512 explicit Walk(const Sampler& at) {
        const __m512i iota =
            _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const int32_t du = static_cast<int32_t>(at.du), dv = static_cast<int32_t>(at.dv);
        u = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(at.u)),
                             _mm512_mullo_epi32(iota, _mm512_set1_epi32(du)));
        v = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(at.v)),
                             _mm512_mullo_epi32(iota, _mm512_set1_epi32(dv)));
        // Multiplied as unsigned, since signed overflow is undefined; only lanes past the span's
        // end can wrap, and those are clamped and never stored.
        du16 = _mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 16u));
        dv16 = _mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 16u));
        minU = _mm512_set1_epi32(static_cast<int32_t>(at.minU));
        maxU = _mm512_set1_epi32(static_cast<int32_t>(at.maxU));
        minV = _mm512_set1_epi32(static_cast<int32_t>(at.minV));
        maxV = _mm512_set1_epi32(static_cast<int32_t>(at.maxV));
        half = _mm512_set1_epi32(128);
        byte = _mm512_set1_epi32(255);
    }
    QZ_AVX512 __m512i nextU() {
        const __m512i cu =
            _mm512_add_epi32(_mm512_min_epi32(_mm512_max_epi32(u, minU), maxU), half);
        u = _mm512_add_epi32(u, du16);
        return cu;
    }
    QZ_AVX512 __m512i nextV() {
        const __m512i cv =
            _mm512_add_epi32(_mm512_min_epi32(_mm512_max_epi32(v, minV), maxV), half);
        v = _mm512_add_epi32(v, dv16);
        return cv;
    }
    QZ_AVX512 __m512i fraction(__m512i c) const {
        // For 1.5 texels, 98304 + 128 = 98432: the column is 98432 >> 16 = 1 and the weight is 384
        // & 255 = 128. The half may carry into the next texel, which then has weight 0.
        return _mm512_and_si512(_mm512_srli_epi32(c, 8), byte);
    }
};

QZ_AVX512 void turnedSpan(uint32_t* d, int n, const Sampler& at, const Blend& b) {
    Walk walk(at);
    const Columns columns(at);
    const __m512i one = _mm512_set1_epi32(1), lastY = _mm512_set1_epi32(at.lastY);
    const __m512i pitch = _mm512_set1_epi32(at.pitch);
    for (int i = 0; i <= n; i += 16) {
        const __m512i cu = walk.nextU(), cv = walk.nextV();
        const __m512i tx = _mm512_srli_epi32(cu, 16), ty = _mm512_srli_epi32(cv, 16);
        const __m512i ty1 = _mm512_min_epi32(_mm512_add_epi32(ty, one), lastY);
        __m512i p00, p10, p01, p11;
        columnPairs(at.texels, _mm512_mullo_epi32(ty, pitch), tx, columns, p00, p10);
        columnPairs(at.texels, _mm512_mullo_epi32(ty1, pitch), tx, columns, p01, p11);
        if (allZero(p00, p10, p01, p11)) continue;
        __m512i fxLo, fxHi, fyLo, fyHi;
        weights(walk.fraction(cu), fxLo, fxHi);
        weights(walk.fraction(cv), fyLo, fyHi);
        blend16(d + i, n + 1 - i, p00, p10, p01, p11, fxLo, fxHi, fyLo, fyHi, b);
    }
}

// Sixteen pixels sampling at most 32 columns (anything drawn at half its size or more).
QZ_AVX512 void alongRowSpan(uint32_t* d, int n, const Sampler& at, const Blend& b) {
    Walk walk(at);
    const __m512i cv = walk.nextV();
    // dv is 0 here, so every lane has the same v and lane 0 speaks for the row.
    const int ty = _mm_cvtsi128_si32(_mm512_castsi512_si128(_mm512_srli_epi32(cv, 16)));
    const int ty1 = ty < at.lastY ? ty + 1 : at.lastY;
    const uint32_t* row0 = at.texels + static_cast<std::ptrdiff_t>(ty) * at.pitch;
    const uint32_t* row1 = at.texels + static_cast<std::ptrdiff_t>(ty1) * at.pitch;
    // Measured from the lower row, which reaches furthest. With 1000 texels, a pitch of 100 and
    // ty1 = 9 it is 68, where the load ends on texel 999. A small picture makes it negative, which
    // sends every block to the pair loads.
    const int64_t lastStart = at.count - 32 - static_cast<int64_t>(ty1) * at.pitch;
    __m512i fyLo, fyHi;
    weights(walk.fraction(cv), fyLo, fyHi);
    const Columns columns(at);
    const __m512i one = _mm512_set1_epi32(1), lastX = columns.lastX;
    const __m512i most = _mm512_set1_epi32(31);
    const bool forward = at.du >= 0;
    for (int i = 0; i <= n; i += 16) {
        const int left = n + 1 - i;
        const __m512i cu = walk.nextU();
        const __m512i tx = _mm512_srli_epi32(cu, 16);
        const __m512i tx1 = _mm512_min_epi32(_mm512_add_epi32(tx, one), lastX);
        // The leftmost column is in lane 0 going forward and in lane 15 going backward. In a
        // backward tail lane 15 is not drawn, so -1 forces the pair loads.
        const int first = forward      ? _mm_cvtsi128_si32(_mm512_castsi512_si128(tx))
                          : left >= 16 ? _mm_extract_epi32(_mm512_extracti32x4_epi32(tx, 3), 3)
                                       : -1;
        const __m512i from = _mm512_sub_epi32(tx, _mm512_set1_epi32(first));
        const __m512i from1 = _mm512_sub_epi32(tx1, _mm512_set1_epi32(first));
        // Checking from1 is enough, as it is never below from. At du of two texels lane 15 needs
        // columns 30 and 31, which fit; at three it needs 45 and the block loads pairs. Undrawn
        // lanes are left out: the permute uses only the low five bits of their index, and their
        // result is dropped.
        const __mmask16 wide = _mm512_cmpgt_epi32_mask(from1, most) & firstLanes(left);
        __m512i p00, p10, p01, p11;
        if (first >= 0 && first <= lastStart && wide == 0) {
            const uint32_t* r0 = row0 + first;
            const uint32_t* r1 = row1 + first;
            const __m512i lo0 = _mm512_loadu_si512(r0), hi0 = _mm512_loadu_si512(r0 + 16);
            const __m512i lo1 = _mm512_loadu_si512(r1), hi1 = _mm512_loadu_si512(r1 + 16);
            p00 = _mm512_permutex2var_epi32(lo0, from, hi0);
            p10 = _mm512_permutex2var_epi32(lo0, from1, hi0);
            p01 = _mm512_permutex2var_epi32(lo1, from, hi1);
            p11 = _mm512_permutex2var_epi32(lo1, from1, hi1);
        } else {
            // columnPairs adds columns to an index from the start of the texels, so the row
            // pointers become offsets again.
            const __m512i r0 = _mm512_set1_epi32(static_cast<int32_t>(row0 - at.texels));
            const __m512i r1 = _mm512_set1_epi32(static_cast<int32_t>(row1 - at.texels));
            columnPairs(at.texels, r0, tx, columns, p00, p10);
            columnPairs(at.texels, r1, tx, columns, p01, p11);
        }
        if (allZero(p00, p10, p01, p11)) continue;
        __m512i fxLo, fxHi;
        weights(walk.fraction(cu), fxLo, fxHi);
        blend16(d + i, left, p00, p10, p01, p11, fxLo, fxHi, fyLo, fyHi, b);
    }
}

}  // namespace

QZ_AVX512 void texturedAvx512(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4],
                              Tint kind) {
    if (!fitsLanes(at, n)) {
        texturedPortable(d, n, at, tint, kind);
        return;
    }
    // Each 64-bit lane is one unpacked pixel, blue lowest: a tint of 255, 128, 0, 255 becomes
    // 0x00FF0000008000FF. An Alpha tint scales all four channels alike, as premultiplied colour
    // needs.
    const __m512i k = kind == Tint::Alpha ? _mm512_set1_epi16(tint[3])
                                          : _mm512_set1_epi64(static_cast<long long>(
                                                tint[0] | uint64_t{tint[1]} << 16 |
                                                uint64_t{tint[2]} << 32 | uint64_t{tint[3]} << 48));
    const Blend b{kind, k, _mm512_setzero_si512(),
                  _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u))};
    if (at.dv == 0)
        alongRowSpan(d, n, at, b);
    else
        turnedSpan(d, n, at, b);
}

QZ_AVX512 void fillAvx512(uint32_t* d, int n, uint32_t colour) {
    const __m512i zero = _mm512_setzero_si512();
    // All sixteen pixels are the same, so this low half serves for the high half as well.
    const __m512i s = _mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int32_t>(colour)), zero);
    for (int i = 0; i <= n; i += 16) {
        // n is the last pixel's index, not a count: n = 20 means 21 pixels, a full block and then
        // a mask of five.
        const __mmask16 lanes = firstLanes(n + 1 - i);
        const __m512i dst = _mm512_maskz_loadu_epi32(lanes, d + i);
        const __m512i out = _mm512_packus_epi16(over(s, _mm512_unpacklo_epi8(dst, zero)),
                                                over(s, _mm512_unpackhi_epi8(dst, zero)));
        _mm512_mask_storeu_epi32(d + i, lanes, out);
    }
}

// All three are required because the functions above are compiled for all three, and the compiler
// may use any of them anywhere in those functions.
bool cpuHasAvx512() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
}

}  // namespace engine::spans

#endif
