#include "engine/platform/sdl/AlphaBleed.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// When every texel has one colour, any mean of neighbours is that colour again. Texels are
// compared four bytes at a time with the alpha byte masked off, in runs that the compiler
// can widen, stopping at the first run with a texel of another colour.
bool oneColour(const Image& image) {
    static constexpr uint8_t kColourBytes[4] = {255, 255, 255, 0};
    uint32_t mask, first;
    std::memcpy(&mask, kColourBytes, 4);
    const uint8_t* texels = image.rgba.data();
    std::memcpy(&first, texels, 4);
    const size_t n = image.rgba.size() / 4;
    constexpr size_t kRun = 256;
    for (size_t run = 0; run < n; run += kRun) {
        const size_t end = std::min(n, run + kRun);
        uint32_t differ = 0;
        for (size_t i = run; i < end; ++i) {
            uint32_t t;
            std::memcpy(&t, texels + 4 * i, 4);
            differ |= t ^ first;
        }
        if ((differ & mask) != 0) return false;
    }
    return true;
}

}  // namespace

std::optional<Image> bleedIntoTransparent(const Image& source) {
    if (source.rgba.empty() || oneColour(source)) return std::nullopt;
    Image image = source;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            if (source.pixel(x, y)[3] != 0) continue;
            int sum[3] = {0, 0, 0}, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= source.width || ny >= source.height) continue;
                    const uint8_t* p = source.pixel(nx, ny);
                    if (p[3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    ++n;
                }
            }
            if (n == 0) continue;
            uint8_t* d = image.pixel(x, y);
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(sum[c] / n);
        }
    }
    return image;
}

}  // namespace engine
