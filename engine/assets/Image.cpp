#include "engine/assets/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/assets/PngDecoder.h"
#include "engine/storage/RegularFile.h"

namespace engine {

namespace {
// Far above any atlas or splash; a file this large is no picture of the game's.
constexpr size_t kMaxImageBytes = size_t{64} << 20;
}  // namespace

std::optional<Image> Image::load(const std::string& path, std::string* error) {
    // Read as a regular file first: SDL_image would open a FIFO and wait on it for ever.
    std::string bytes, why;
    const RegularFile::Status status = RegularFile::read(path, kMaxImageBytes, bytes, why);
    if (status != RegularFile::Status::Ok) {
        if (error) *error = RegularFile::describe(status, kMaxImageBytes, why);
        return std::nullopt;
    }
    // The game's own pictures decode several times faster this way than through SDL_image,
    // to the same pixels; any other file, or a damaged one, goes to SDL_image, which then
    // says what is wrong with it.
    if (std::optional<Image> quick = PngDecoder::decode(bytes)) return quick;
    SDL_Surface* loaded =
        IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(img.pixel(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

bool Image::savePng(const std::string& path) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
