#include "engine/platform/sdl/Spans.h"

#if defined(QZ_SPANS_X86)

#include <immintrin.h>

#include <cstddef>

// Eight pixels at a time, with the same integer steps as the portable loop: each channel in a
// 16-bit lane, the same roundings, the same wrap of a sum past 255. Compiled for AVX2 function
// by function, so that the rest of the program runs on any x86-64.
//
// Texels are fetched without gathers, which cost more here than the loads they stand for: a
// row of an unturned quad samples one pair of texel rows, so eight pixels take their texels
// from two vectors of each row, picked out by permutes; a turned quad's pixels load their
// texel pairs one by one.
#define QZ_AVX2 __attribute__((target("avx2")))
#define QZ_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace engine::spans {

namespace {

// a + (b - a) f / 256 rounded, as a (256 - f) + b f: the true sum is 0 to 65408, so 16-bit
// lanes that wrap in between still end on it.
QZ_AVX2_INLINE __m256i lerp(__m256i a, __m256i b, __m256i f) {
    const __m256i sum =
        _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), f));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Each lane times k / 255, rounded (k lane by lane).
QZ_AVX2_INLINE __m256i scale255(__m256i s, __m256i k) {
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(s, k), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha lane in all four of its lanes.
QZ_AVX2_INLINE __m256i alphas(__m256i s) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
}

// Source (spread) over destination (spread), each sum kept to its low byte as a packed
// pixel's channel keeps it.
QZ_AVX2_INLINE __m256i over(__m256i s, __m256i d) {
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), alphas(s));
    return _mm256_and_si256(_mm256_add_epi16(s, scale255(d, inverse)), _mm256_set1_epi16(255));
}

// A weight for each of eight pixels (0 to 255 in 32-bit lanes) in its pixel's four 16-bit
// lanes, in the order of unpacked pixels: the low half for pixels 0, 1, 4, 5, the high half
// for 2, 3, 6, 7.
QZ_AVX2_INLINE void weights(__m256i f, __m256i& lo, __m256i& hi) {
    const __m256i twice = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
    lo = _mm256_unpacklo_epi32(twice, twice);
    hi = _mm256_unpackhi_epi32(twice, twice);
}

// The lanes 0 to left - 1 (and all of them from 8 up).
QZ_AVX2_INLINE __m256i firstLanes(int left) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Two side by side texels at `i` and two at `j`.
QZ_AVX2_INLINE __m128i pairsAt(const uint32_t* texels, int i, int j) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i));
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(texels + j)));
}

// The texels at `index` and the next, for eight pixels, loaded pair by pair. Pixels 0, 1, 4,
// 5 go in one vector and 2, 3, 6, 7 in another, so that taking the even and odd halves puts
// them back in order. At the picture's last column (`edge`) both are the second of the pair.
QZ_AVX2_INLINE void texelPairs(const uint32_t* texels, __m256i index, __m256i edge, __m256i& left,
                               __m256i& right) {
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    const __m256 a = _mm256_castsi256_ps(
        _mm256_setr_m128i(pairsAt(texels, at[0], at[1]), pairsAt(texels, at[4], at[5])));
    const __m256 b = _mm256_castsi256_ps(
        _mm256_setr_m128i(pairsAt(texels, at[2], at[3]), pairsAt(texels, at[6], at[7])));
    right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    left = _mm256_blendv_epi8(_mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                              right, edge);
}

// The texels at `index` for eight pixels, one by one.
QZ_AVX2_INLINE __m256i texelsAt(const uint32_t* texels, __m256i index) {
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    return _mm256_setr_epi32(
        static_cast<int32_t>(texels[at[0]]), static_cast<int32_t>(texels[at[1]]),
        static_cast<int32_t>(texels[at[2]]), static_cast<int32_t>(texels[at[3]]),
        static_cast<int32_t>(texels[at[4]]), static_cast<int32_t>(texels[at[5]]),
        static_cast<int32_t>(texels[at[6]]), static_cast<int32_t>(texels[at[7]]));
}

// The picture's columns as pairs of texels are fetched.
struct Columns {
    __m256i lastX, lastPair;
    bool single;  // one column: no pairs

    QZ_AVX2 explicit Columns(const Sampler& at)
        : lastX(_mm256_set1_epi32(at.lastX)),
          lastPair(_mm256_set1_epi32(at.lastX - 1)),
          single(at.lastX == 0) {}
};

// Each of eight pixels' texel at column tx of the row starting at `row`, and the next
// column's (the same at the last column). A pair starts a texel early at the last column.
QZ_AVX2_INLINE void columnPairs(const uint32_t* texels, __m256i row, __m256i tx, const Columns& c,
                                __m256i& left, __m256i& right) {
    if (c.single) {
        left = right = texelsAt(texels, _mm256_add_epi32(row, tx));
        return;
    }
    texelPairs(texels, _mm256_add_epi32(row, _mm256_min_epi32(tx, c.lastPair)),
               _mm256_cmpeq_epi32(tx, c.lastX), left, right);
}

// Texel `at` of sixteen in a row (lo, then hi), for each of eight pixels; `at` 0 to 15.
QZ_AVX2_INLINE __m256i pick(__m256i lo, __m256i hi, __m256i at) {
    const __m256i fromLo = _mm256_permutevar8x32_epi32(lo, at);
    const __m256i fromHi = _mm256_permutevar8x32_epi32(hi, at);
    // Column 8 and up (the index's bit 3, moved to the sign) from hi.
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(fromLo),
                                                _mm256_castsi256_ps(fromHi),
                                                _mm256_castsi256_ps(_mm256_slli_epi32(at, 28))));
}

// What every eight pixels of a span weigh and blend with.
struct Blend {
    Tint kind;
    __m256i tint, zero, alphaByte;
};

// The eight samples weighed from their texels (the low and high halves of fx and fy, see
// weights), tinted, over d[0] to d[left - 1].
QZ_AVX2_INLINE void blend8(uint32_t* d, int left, __m256i p00, __m256i p10, __m256i p01,
                           __m256i p11, __m256i fxLo, __m256i fxHi, __m256i fyLo, __m256i fyHi,
                           const Blend& b) {
    const __m256i zero = b.zero;
    __m256i sLo =
        lerp(lerp(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p10, zero), fxLo),
             lerp(_mm256_unpacklo_epi8(p01, zero), _mm256_unpacklo_epi8(p11, zero), fxLo), fyLo);
    __m256i sHi =
        lerp(lerp(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p10, zero), fxHi),
             lerp(_mm256_unpackhi_epi8(p01, zero), _mm256_unpackhi_epi8(p11, zero), fxHi), fyHi);
    if (b.kind != Tint::None) {
        sLo = scale255(sLo, b.tint);
        sHi = scale255(sHi, b.tint);
    }
    const bool whole = left >= 8;
    int* at8 = reinterpret_cast<int*>(d);
    const __m256i src = _mm256_packus_epi16(sLo, sHi);
    const __m256i alpha = _mm256_and_si256(src, b.alphaByte);
    // Eight opaque samples cover what is there: over gives the sample itself.
    if (whole && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, b.alphaByte)) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at8), src);
        return;
    }
    const __m256i lanes = whole ? _mm256_set1_epi32(-1) : firstLanes(left);
    const __m256i dst = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at8))
                              : _mm256_maskload_epi32(at8, lanes);
    const __m256i out = _mm256_packus_epi16(over(sLo, _mm256_unpacklo_epi8(dst, zero)),
                                            over(sHi, _mm256_unpackhi_epi8(dst, zero)));
    // A clear sample leaves the pixel as it was.
    const __m256i kept = _mm256_blendv_epi8(out, dst, _mm256_cmpeq_epi32(alpha, zero));
    if (whole)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at8), kept);
    else
        _mm256_maskstore_epi32(at8, lanes, kept);
}

QZ_AVX2_INLINE bool allZero(__m256i a, __m256i b, __m256i c, __m256i d) {
    const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
    return _mm256_testz_si256(any, any);
}

// The lanes' texel coordinates, eight pixels at a time.
struct Walk {
    __m256i u, v, du8, dv8, minU, maxU, minV, maxV, half, byte;

    QZ_AVX2 Walk(const Sampler& at) {
        const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const int32_t du = static_cast<int32_t>(at.du), dv = static_cast<int32_t>(at.dv);
        u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(at.u)),
                             _mm256_mullo_epi32(iota, _mm256_set1_epi32(du)));
        v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(at.v)),
                             _mm256_mullo_epi32(iota, _mm256_set1_epi32(dv)));
        // Eight steps, wrapping as 32-bit lanes do: the lanes still drawn never wrap, and the
        // others are clamped to the picture like every lane.
        du8 = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 8u));
        dv8 = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 8u));
        minU = _mm256_set1_epi32(static_cast<int32_t>(at.minU));
        maxU = _mm256_set1_epi32(static_cast<int32_t>(at.maxU));
        minV = _mm256_set1_epi32(static_cast<int32_t>(at.minV));
        maxV = _mm256_set1_epi32(static_cast<int32_t>(at.maxV));
        half = _mm256_set1_epi32(128);
        byte = _mm256_set1_epi32(255);
    }
    // The clamped coordinates of the next eight pixels, plus half a 1/256 (the portable
    // loop's rounding of its weights).
    QZ_AVX2 __m256i nextU() {
        const __m256i cu =
            _mm256_add_epi32(_mm256_min_epi32(_mm256_max_epi32(u, minU), maxU), half);
        u = _mm256_add_epi32(u, du8);
        return cu;
    }
    QZ_AVX2 __m256i nextV() {
        const __m256i cv =
            _mm256_add_epi32(_mm256_min_epi32(_mm256_max_epi32(v, minV), maxV), half);
        v = _mm256_add_epi32(v, dv8);
        return cv;
    }
    QZ_AVX2 __m256i fraction(__m256i c) const {
        return _mm256_and_si256(_mm256_srli_epi32(c, 8), byte);
    }
};

// A span of a turned quad: each pixel its own pair of texel rows.
QZ_AVX2 void turnedSpan(uint32_t* d, int n, const Sampler& at, const Blend& b) {
    Walk walk(at);
    const Columns columns(at);
    const __m256i one = _mm256_set1_epi32(1), lastY = _mm256_set1_epi32(at.lastY);
    const __m256i pitch = _mm256_set1_epi32(at.pitch);
    for (int i = 0; i <= n; i += 8) {
        const __m256i cu = walk.nextU(), cv = walk.nextV();
        const __m256i tx = _mm256_srli_epi32(cu, 16), ty = _mm256_srli_epi32(cv, 16);
        const __m256i ty1 = _mm256_min_epi32(_mm256_add_epi32(ty, one), lastY);
        __m256i p00, p10, p01, p11;
        columnPairs(at.texels, _mm256_mullo_epi32(ty, pitch), tx, columns, p00, p10);
        columnPairs(at.texels, _mm256_mullo_epi32(ty1, pitch), tx, columns, p01, p11);
        // Eight clear samples (a ball's corners, around a label's ink) leave the pixels be.
        if (allZero(p00, p10, p01, p11)) continue;
        __m256i fxLo, fxHi, fyLo, fyHi;
        weights(walk.fraction(cu), fxLo, fxHi);
        weights(walk.fraction(cv), fyLo, fyHi);
        blend8(d + i, n + 1 - i, p00, p10, p01, p11, fxLo, fxHi, fyLo, fyHi, b);
    }
}

// A span along the picture's rows (an unturned quad): one pair of texel rows and one
// vertical weight for every pixel. Eight pixels sampling at most sixteen columns (anything
// drawn at half its size or more) take them from two vectors of each row.
QZ_AVX2 void alongRowSpan(uint32_t* d, int n, const Sampler& at, const Blend& b) {
    Walk walk(at);
    const __m256i cv = walk.nextV();
    const int ty = _mm256_cvtsi256_si32(_mm256_srli_epi32(cv, 16));
    const int ty1 = ty < at.lastY ? ty + 1 : at.lastY;
    const uint32_t* row0 = at.texels + static_cast<std::ptrdiff_t>(ty) * at.pitch;
    const uint32_t* row1 = at.texels + static_cast<std::ptrdiff_t>(ty1) * at.pitch;
    // The last column sixteen texels may be loaded from, inside the picture's texels.
    const int64_t lastStart = at.count - 16 - static_cast<int64_t>(ty1) * at.pitch;
    __m256i fyLo, fyHi;
    weights(walk.fraction(cv), fyLo, fyHi);
    const Columns columns(at);
    const __m256i one = _mm256_set1_epi32(1), lastX = columns.lastX;
    const __m256i fifteen = _mm256_set1_epi32(15);
    const bool forward = at.du >= 0;
    for (int i = 0; i <= n; i += 8) {
        const int left = n + 1 - i;
        const __m256i cu = walk.nextU();
        const __m256i tx = _mm256_srli_epi32(cu, 16);
        const __m256i tx1 = _mm256_min_epi32(_mm256_add_epi32(tx, one), lastX);
        // The first column of the drawn lanes: they step one way.
        const int first = forward     ? _mm256_cvtsi256_si32(tx)
                          : left >= 8 ? _mm256_extract_epi32(tx, 7)
                                      : -1;
        const __m256i from = _mm256_sub_epi32(tx, _mm256_set1_epi32(first));
        const __m256i from1 = _mm256_sub_epi32(tx1, _mm256_set1_epi32(first));
        const __m256i wide = _mm256_and_si256(_mm256_cmpgt_epi32(from1, fifteen),
                                              left >= 8 ? _mm256_set1_epi32(-1) : firstLanes(left));
        __m256i p00, p10, p01, p11;
        if (first >= 0 && first <= lastStart && _mm256_testz_si256(wide, wide)) {
            const auto* r0 = reinterpret_cast<const __m256i*>(row0 + first);
            const auto* r1 = reinterpret_cast<const __m256i*>(row1 + first);

            const __m256i lo0 = _mm256_loadu_si256(r0), hi0 = _mm256_loadu_si256(r0 + 1);
            const __m256i lo1 = _mm256_loadu_si256(r1), hi1 = _mm256_loadu_si256(r1 + 1);
            p00 = pick(lo0, hi0, from);
            p10 = pick(lo0, hi0, from1);
            p01 = pick(lo1, hi1, from);
            p11 = pick(lo1, hi1, from1);
        } else {
            const __m256i r0 = _mm256_set1_epi32(static_cast<int32_t>(row0 - at.texels));
            const __m256i r1 = _mm256_set1_epi32(static_cast<int32_t>(row1 - at.texels));
            columnPairs(at.texels, r0, tx, columns, p00, p10);
            columnPairs(at.texels, r1, tx, columns, p01, p11);
        }
        if (allZero(p00, p10, p01, p11)) continue;
        __m256i fxLo, fxHi;
        weights(walk.fraction(cu), fxLo, fxHi);
        blend8(d + i, left, p00, p10, p01, p11, fxLo, fxHi, fyLo, fyHi, b);
    }
}

}  // namespace

QZ_AVX2 void texturedAvx2(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4],
                          Tint kind) {
    if (!fitsLanes(at, n)) {
        texturedPortable(d, n, at, tint, kind);
        return;
    }
    Blend b{kind,
            kind == Tint::Alpha
                ? _mm256_set1_epi16(tint[3])
                : _mm256_setr_epi16(tint[0], tint[1], tint[2], tint[3], tint[0], tint[1], tint[2],
                                    tint[3], tint[0], tint[1], tint[2], tint[3], tint[0], tint[1],
                                    tint[2], tint[3]),
            _mm256_setzero_si256(), _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u))};
    if (at.dv == 0)
        alongRowSpan(d, n, at, b);
    else
        turnedSpan(d, n, at, b);
}

QZ_AVX2 void fillAvx2(uint32_t* d, int n, uint32_t colour) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(colour)), zero);
    for (int i = 0; i <= n; i += 8) {
        const int left = n + 1 - i;
        const bool whole = left >= 8;
        const __m256i lanes = whole ? _mm256_set1_epi32(-1) : firstLanes(left);
        int* at8 = reinterpret_cast<int*>(d + i);
        const __m256i dst = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at8))
                                  : _mm256_maskload_epi32(at8, lanes);
        const __m256i out = _mm256_packus_epi16(over(s, _mm256_unpacklo_epi8(dst, zero)),
                                                over(s, _mm256_unpackhi_epi8(dst, zero)));
        if (whole)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at8), out);
        else
            _mm256_maskstore_epi32(at8, lanes, out);
    }
}

bool cpuHasAvx2() {
    return __builtin_cpu_supports("avx2");
}

}  // namespace engine::spans

#endif
