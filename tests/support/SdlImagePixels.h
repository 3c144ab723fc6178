#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace testing_support {

// What SDL_image, the general decoder, makes of a file in memory: its size and its pixels as
// straight RGBA bytes, row after row; nullopt when it refuses the file.
struct DecodedPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

inline std::optional<DecodedPixels> sdlImagePixels(std::string_view file) {
    SDL_Surface* loaded =
        IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    DecodedPixels out{rgba->w, rgba->h, {}};
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        out.rgba.insert(out.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace testing_support
