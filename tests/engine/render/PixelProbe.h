#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/assets/Image.h"

namespace render_test {

struct Px {
    int r, g, b, a;
};

inline Px at(const engine::Image& img, int x, int y) {
    const uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline bool near(Px p, Px want, int tolerance = 1) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance && std::abs(p.a - want.a) <= tolerance;
}

// Pixel bounds (inclusive) of the pixels brighter than `threshold` in red, in the rectangle
// [x0, x1) × [y0, y1) of the image; nullopt when there are none.
struct Bounds {
    int minX, minY, maxX, maxY;
};
inline std::optional<Bounds> inkBounds(const engine::Image& img, int threshold = 64, int x0 = 0,
                                       int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = img.width;
    if (y1 < 0) y1 = img.height;
    std::optional<Bounds> b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.pixel(x, y)[0] > threshold) {
                if (!b) b = Bounds{x, y, x, y};
                b->minX = std::min(b->minX, x);
                b->maxX = std::max(b->maxX, x);
                b->minY = std::min(b->minY, y);
                b->maxY = std::max(b->maxY, y);
            }
    return b;
}

}  // namespace render_test
