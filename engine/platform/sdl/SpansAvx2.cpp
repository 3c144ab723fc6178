#include "engine/platform/sdl/Spans.h"

#if defined(QZ_SPANS_X86)

#include <immintrin.h>

// Eight pixels at a time, with the same integer steps as the portable loop: each channel in a
// 16-bit lane, the same roundings, the same wrap of a sum past 255. Compiled for AVX2 function
// by function, so that the rest of the program runs on any x86-64.
#define QZ_AVX2 __attribute__((target("avx2")))

namespace engine::spans {

namespace {

// a + (b - a) f / 256 rounded, as a (256 - f) + b f: the true sum is 0 to 65408, so 16-bit
// lanes that wrap in between still end on it.
QZ_AVX2 inline __m256i lerp(__m256i a, __m256i b, __m256i f) {
    const __m256i sum =
        _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), f));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Each lane times k / 255, rounded (k lane by lane).
QZ_AVX2 inline __m256i scale255(__m256i s, __m256i k) {
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(s, k), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha lane in all four of its lanes.
QZ_AVX2 inline __m256i alphas(__m256i s) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
}

// Source (spread) over destination (spread), each sum kept to its low byte as a packed
// pixel's channel keeps it.
QZ_AVX2 inline __m256i over(__m256i s, __m256i d) {
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), alphas(s));
    return _mm256_and_si256(_mm256_add_epi16(s, scale255(d, inverse)), _mm256_set1_epi16(255));
}

// A weight for each of eight pixels (0 to 255 in 32-bit lanes) in its pixel's four 16-bit
// lanes, in the order of unpacked pixels: the low half for pixels 0, 1, 4, 5, the high half
// for 2, 3, 6, 7.
QZ_AVX2 inline void weights(__m256i f, __m256i& lo, __m256i& hi) {
    const __m256i twice = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
    lo = _mm256_unpacklo_epi32(twice, twice);
    hi = _mm256_unpackhi_epi32(twice, twice);
}

QZ_AVX2 inline __m256i gather(const uint32_t* texels, __m256i index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), index, 4);
}

// The texels at `index` and the next, for eight pixels: a 64-bit gather fetches half as many
// pieces as two 32-bit ones. Pixels 0, 1, 4, 5 are fetched first and 2, 3, 6, 7 next, so
// that taking the even and odd halves puts them back in order. At the picture's last column
// (`edge`) both are the second of the pair.
QZ_AVX2 inline void texelPairs(const uint32_t* texels, __m256i index, __m256i edge, __m256i& left,
                               __m256i& right) {
    const __m256i order =
        _mm256_permutevar8x32_epi32(index, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    const auto* base = reinterpret_cast<const long long*>(texels);
    const __m256i a = _mm256_i32gather_epi64(base, _mm256_castsi256_si128(order), 4);
    const __m256i b = _mm256_i32gather_epi64(base, _mm256_extracti128_si256(order, 1), 4);
    const __m256 af = _mm256_castsi256_ps(a), bf = _mm256_castsi256_ps(b);
    right = _mm256_castps_si256(_mm256_shuffle_ps(af, bf, _MM_SHUFFLE(3, 1, 3, 1)));
    left = _mm256_blendv_epi8(
        _mm256_castps_si256(_mm256_shuffle_ps(af, bf, _MM_SHUFFLE(2, 0, 2, 0))), right, edge);
}

// The lanes 0 to left - 1 (and all of them from 8 up).
QZ_AVX2 inline __m256i firstLanes(int left) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

}  // namespace

QZ_AVX2 void texturedAvx2(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4],
                          Tint kind) {
    if (!fitsLanes(at, n)) {
        texturedPortable(d, n, at, tint, kind);
        return;
    }
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const int32_t du = static_cast<int32_t>(at.du), dv = static_cast<int32_t>(at.dv);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(at.u)),
                                 _mm256_mullo_epi32(iota, _mm256_set1_epi32(du)));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(at.v)),
                                 _mm256_mullo_epi32(iota, _mm256_set1_epi32(dv)));
    // Eight steps, wrapping as 32-bit lanes do: the lanes still drawn never wrap.
    const __m256i du8 = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 8u));
    const __m256i dv8 = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 8u));
    const __m256i minU = _mm256_set1_epi32(static_cast<int32_t>(at.minU));
    const __m256i maxU = _mm256_set1_epi32(static_cast<int32_t>(at.maxU));
    const __m256i minV = _mm256_set1_epi32(static_cast<int32_t>(at.minV));
    const __m256i maxV = _mm256_set1_epi32(static_cast<int32_t>(at.maxV));
    const __m256i half = _mm256_set1_epi32(128), one = _mm256_set1_epi32(1);
    const __m256i lastX = _mm256_set1_epi32(at.lastX), lastY = _mm256_set1_epi32(at.lastY);
    const __m256i width = _mm256_set1_epi32(at.width), byte = _mm256_set1_epi32(255);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k = kind == Tint::Alpha
                          ? _mm256_set1_epi16(tint[3])
                          : _mm256_setr_epi16(tint[0], tint[1], tint[2], tint[3], tint[0], tint[1],
                                              tint[2], tint[3], tint[0], tint[1], tint[2], tint[3],
                                              tint[0], tint[1], tint[2], tint[3]);
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const bool pairs = at.lastX > 0;
    const __m256i lastPair = _mm256_set1_epi32(at.lastX - 1);

    for (int i = 0; i <= n; i += 8) {
        const int left = n + 1 - i;
        const __m256i cu =
            _mm256_add_epi32(_mm256_min_epi32(_mm256_max_epi32(u, minU), maxU), half);
        const __m256i cv =
            _mm256_add_epi32(_mm256_min_epi32(_mm256_max_epi32(v, minV), maxV), half);
        u = _mm256_add_epi32(u, du8);
        v = _mm256_add_epi32(v, dv8);
        const __m256i tx = _mm256_srli_epi32(cu, 16), ty = _mm256_srli_epi32(cv, 16);
        const __m256i tx1 = _mm256_min_epi32(_mm256_add_epi32(tx, one), lastX);
        const __m256i ty1 = _mm256_min_epi32(_mm256_add_epi32(ty, one), lastY);
        const __m256i row0 = _mm256_mullo_epi32(ty, width), row1 = _mm256_mullo_epi32(ty1, width);
        __m256i p00, p10, p01, p11;
        if (pairs) {
            // Each pixel's two texels of a row side by side in one 64-bit fetch, the pair
            // starting a texel early at the last column (whose right neighbour is itself).
            const __m256i x = _mm256_min_epi32(tx, lastPair);
            const __m256i edge = _mm256_cmpeq_epi32(tx, lastX);
            texelPairs(at.texels, _mm256_add_epi32(row0, x), edge, p00, p10);
            texelPairs(at.texels, _mm256_add_epi32(row1, x), edge, p01, p11);
        } else {
            p00 = gather(at.texels, _mm256_add_epi32(row0, tx));
            p10 = gather(at.texels, _mm256_add_epi32(row0, tx1));
            p01 = gather(at.texels, _mm256_add_epi32(row1, tx));
            p11 = gather(at.texels, _mm256_add_epi32(row1, tx1));
        }
        // Eight clear samples (a ball's corners, around a label's ink) leave the pixels be.
        const __m256i any = _mm256_or_si256(_mm256_or_si256(p00, p10), _mm256_or_si256(p01, p11));
        if (_mm256_testz_si256(any, any)) continue;
        __m256i fxLo, fxHi, fyLo, fyHi;
        weights(_mm256_and_si256(_mm256_srli_epi32(cu, 8), byte), fxLo, fxHi);
        weights(_mm256_and_si256(_mm256_srli_epi32(cv, 8), byte), fyLo, fyHi);

        __m256i sLo = lerp(
            lerp(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p10, zero), fxLo),
            lerp(_mm256_unpacklo_epi8(p01, zero), _mm256_unpacklo_epi8(p11, zero), fxLo), fyLo);
        __m256i sHi = lerp(
            lerp(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p10, zero), fxHi),
            lerp(_mm256_unpackhi_epi8(p01, zero), _mm256_unpackhi_epi8(p11, zero), fxHi), fyHi);
        if (kind != Tint::None) {
            sLo = scale255(sLo, k);
            sHi = scale255(sHi, k);
        }
        const bool whole = left >= 8;
        int* at8 = reinterpret_cast<int*>(d + i);
        const __m256i src = _mm256_packus_epi16(sLo, sHi);
        const __m256i alpha = _mm256_and_si256(src, alphaByte);
        // Eight opaque samples cover what is there: over gives the sample itself.
        if (whole && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaByte)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at8), src);
            continue;
        }
        const __m256i lanes = whole ? _mm256_set1_epi32(-1) : firstLanes(left);
        const __m256i dst = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at8))
                                  : _mm256_maskload_epi32(at8, lanes);
        const __m256i out = _mm256_packus_epi16(over(sLo, _mm256_unpacklo_epi8(dst, zero)),
                                                over(sHi, _mm256_unpackhi_epi8(dst, zero)));
        // A clear sample leaves the pixel as it was.
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
        const __m256i kept = _mm256_blendv_epi8(out, dst, clear);
        if (whole)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at8), kept);
        else
            _mm256_maskstore_epi32(at8, lanes, kept);
    }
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
