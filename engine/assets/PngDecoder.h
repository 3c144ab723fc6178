#pragma once

#include <optional>
#include <string_view>

#include "engine/assets/Image.h"

namespace engine {

// A quick decoder for the PNGs the engine's own pictures are: 8 bits a channel, RGB or RGBA,
// not interlaced, nothing in them that would change a pixel. It takes only a whole, sound
// file of that kind (every CRC right, the image data exactly as long as the picture);
// anything else is nullopt, and the caller decodes it the general way, which then also says
// what is wrong with it. What it returns is what the general decoder gives for the file.
class PngDecoder {
  public:
    static std::optional<Image> decode(std::string_view file);
};

}  // namespace engine
