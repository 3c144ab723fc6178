#include "engine/platform/sdl/AlphaBleed.h"

#include <cstring>

namespace engine {

namespace {

// When every texel has one colour, any mean of neighbours is that colour again.
bool oneColour(const Image& image) {
    const size_t n = image.rgba.size();
    for (size_t i = 4; i < n; i += 4)
        if (std::memcmp(&image.rgba[i], &image.rgba[0], 3) != 0) return false;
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
