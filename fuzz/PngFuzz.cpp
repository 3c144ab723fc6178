// The quick PNG decoder on any chunk stream, against SDL_image: whatever the quick one takes
// must be exactly what SDL_image makes of the same file, and it must never crash, hang or
// read outside its input. A random change almost never keeps a chunk's CRC right, and the
// quick decoder refuses a wrong one at once, so the target writes every CRC itself: the
// input is the file after its signature, with CRCs that are rewritten before decoding.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/assets/PngDecoder.h"
#include "tests/support/SdlImagePixels.h"

namespace {

constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

uint32_t be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// The signature, then the input with the CRC of every whole chunk in it made right.
std::string fileOf(const uint8_t* data, size_t size) {
    std::string file(kSignature, sizeof kSignature);
    file.append(reinterpret_cast<const char*>(data), size);
    auto* p = reinterpret_cast<unsigned char*>(file.data());
    for (size_t at = sizeof kSignature; file.size() - at >= 12;) {
        const uint32_t length = be32(p + at);
        if (length > file.size() - at - 12) break;
        const uLong crc = crc32(0, p + at + 4, length + 4);
        for (int i = 0; i < 4; ++i)
            p[at + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fileOf(data, size);
    std::optional<engine::Image> quick = engine::PngDecoder::decode(file);
    if (!quick) return 0;
    if (quick->width <= 0 || quick->height <= 0 ||
        quick->rgba.size() != size_t{4} * quick->width * quick->height)
        std::abort();
    const auto general = testing_support::sdlImagePixels(file);
    // Taken by the quick decoder, the file is one SDL_image takes too, to the same pixels.
    if (!general || general->width != quick->width || general->height != quick->height ||
        general->rgba != quick->rgba)
        std::abort();
    return 0;
}
