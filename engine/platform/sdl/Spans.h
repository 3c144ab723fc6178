#pragma once

#include <cstdint>

// The rasteriser's row loops, one set for each instruction set: the portable one (any CPU,
// an ARM phone's too), SSE2 (every x86-64) and AVX2 (chosen at run time). Every set makes
// the same pixels, bit for bit, from the same arguments; AVX-512 where the CPU has it.
namespace engine::spans {

// Where a row's first pixel samples the picture and how far each next pixel moves, in 16.16
// fixed point, with the bounds sampling is clamped to (texel centres, less half a texel).
struct Sampler {
    const uint32_t* texels;
    int64_t count;            // texels held: loads of several stay inside them
    int pitch, lastX, lastY;  // pitch: texels from a row to the next
    int64_t u, v, du, dv, minU, maxU, minV, maxV;
};

enum class Tint { None, Alpha, Colour };

// Pixels d[0] to d[n]: bilinear in 8-bit fractions, multiplied by the tint (in the order of a
// pixel's bytes: blue, green, red, alpha, premultiplied), over what is there.
using TexturedSpan = void (*)(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4],
                              Tint kind);
// Pixels d[0] to d[n]: the premultiplied colour over what is there.
using FillSpan = void (*)(uint32_t* d, int n, uint32_t colour);

void texturedPortable(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4], Tint kind);
void fillPortable(uint32_t* d, int n, uint32_t colour);

// Whether the span's texel coordinates, each pixel's and the bounds, fit 32-bit lanes (the
// vector loops' width); a sliver of a quad stepping thousands of texels a pixel may not.
bool fitsLanes(const Sampler& at, int n);

#if defined(__x86_64__) || defined(__i386__)
#define QZ_SPANS_X86 1
void texturedSse2(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4], Tint kind);
void fillSse2(uint32_t* d, int n, uint32_t colour);
void texturedAvx2(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4], Tint kind);
void fillAvx2(uint32_t* d, int n, uint32_t colour);
bool cpuHasAvx2();
void texturedAvx512(uint32_t* d, int n, const Sampler& at, const uint8_t (&tint)[4], Tint kind);
void fillAvx512(uint32_t* d, int n, uint32_t colour);
bool cpuHasAvx512();  // F, BW and VL
#endif

}  // namespace engine::spans
