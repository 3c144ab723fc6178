#include "engine/assets/PngDecoder.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Larger pictures than any of the game's go the general way, which has its own limits.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t{8192} * 8192;

uint32_t be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Chunks that leave every pixel as it is. Any other (a gamma, a colour profile, a palette, a
// transparent colour) sends the file the general way, which knows what to make of it.
bool leavesPixels(const unsigned char* type) {
    for (const char* t : {"bKGD", "pHYs", "tEXt", "zTXt", "iTXt", "tIME"})
        if (std::memcmp(type, t, 4) == 0) return true;
    return false;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The filter types of the PNG format, reconstructing one row from its filtered bytes `in`
// and the row above, `up` (zeros for the first row). `bpp` bytes make one pixel. `out` may
// lie before `in` in the same buffer (rows are reconstructed in place, each moving to where
// the picture has it): every loop reads a byte before it writes any byte past it.
void unfilterSub(const uint8_t* in, uint8_t* out, size_t n, size_t bpp) {
    for (size_t i = 0; i < bpp; ++i) out[i] = in[i];
    for (size_t i = bpp; i < n; ++i) out[i] = static_cast<uint8_t>(in[i] + out[i - bpp]);
}

using Bytes16 = uint8_t __attribute__((vector_size(16)));

void unfilterUp(const uint8_t* in, const uint8_t* up, uint8_t* out, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Bytes16 a, b;
        std::memcpy(&a, in + i, 16);
        std::memcpy(&b, up + i, 16);
        a += b;
        std::memcpy(out + i, &a, 16);
    }
    for (; i < n; ++i) out[i] = static_cast<uint8_t>(in[i] + up[i]);
}

void unfilterAverage(const uint8_t* in, const uint8_t* up, uint8_t* out, size_t n, size_t bpp) {
    for (size_t i = 0; i < bpp; ++i) out[i] = static_cast<uint8_t>(in[i] + (up[i] >> 1));
    for (size_t i = bpp; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] + ((out[i - bpp] + up[i]) >> 1));
}

uint8_t paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

void unfilterPaeth(const uint8_t* in, const uint8_t* up, uint8_t* out, size_t n, size_t bpp) {
    // Left of the row, a and c are zero and the predictor is the byte above.
    for (size_t i = 0; i < bpp; ++i) out[i] = static_cast<uint8_t>(in[i] + up[i]);
    for (size_t i = bpp; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] + paeth(out[i - bpp], up[i], up[i - bpp]));
}

// Paeth for four bytes a pixel, the four channels of a pixel side by side: the same choice
// as paeth() above in each lane, without a branch. Eight lanes, four used: the width every
// vector unit has.
using Lanes = int16_t __attribute__((vector_size(16)));

Lanes lanesOf(const uint8_t* p) {
    return Lanes{p[0], p[1], p[2], p[3], 0, 0, 0, 0};
}

Lanes absolute(Lanes v) {
    return v < 0 ? -v : v;
}

void unfilterPaeth4(const uint8_t* in, const uint8_t* up, uint8_t* out, size_t n) {
    for (size_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(in[i] + up[i]);
    Lanes a = lanesOf(out), c = lanesOf(up);
    for (size_t i = 4; i < n; i += 4) {
        const Lanes b = lanesOf(up + i);
        const Lanes pa = absolute(b - c), pb = absolute(a - c), pc = absolute(a + b - c - c);
        const Lanes predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        const Lanes sum = (lanesOf(in + i) + predictor) & 0xff;
        for (size_t k = 0; k < 4; ++k) out[i + k] = static_cast<uint8_t>(sum[k]);
        a = sum;
        c = b;
    }
}

bool unfilter(uint8_t filter, const uint8_t* in, const uint8_t* up, uint8_t* out, size_t n,
              size_t bpp) {
    switch (filter) {
        case 0:
            std::memmove(out, in, n);  // in place, the row overlaps its filtered bytes
            return true;
        case 1:
            unfilterSub(in, out, n, bpp);
            return true;
        case 2:
            unfilterUp(in, up, out, n);
            return true;
        case 3:
            unfilterAverage(in, up, out, n, bpp);
            return true;
        case 4:
            if (bpp == 4)
                unfilterPaeth4(in, up, out, n);
            else
                unfilterPaeth(in, up, out, n, bpp);
            return true;
        default:
            return false;
    }
}

struct Header {
    uint32_t width = 0, height = 0;
    size_t channels = 0;
};

// The header, when it is one this decoder takes.
bool readHeader(const unsigned char* data, Header& h) {
    h.width = be32(data);
    h.height = be32(data + 4);
    const unsigned depth = data[8], colour = data[9];
    if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide ||
        uint64_t{h.width} * h.height > kMaxPixels)
        return false;
    if (depth != 8 || (colour != 2 && colour != 6)) return false;
    // Compression, filter method and interlacing: only the one kind of each.
    if (data[10] != 0 || data[11] != 0 || data[12] != 0) return false;
    h.channels = colour == 6 ? 4 : 3;
    return true;
}

// The header and the image data's compressed stream of a PNG file, or false.
bool readChunks(std::string_view file, Header& header, std::string& stream) {
    const auto* p = reinterpret_cast<const unsigned char*>(file.data());
    const size_t size = file.size();
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0) return false;
    bool sawHeader = false, sawData = false, dataEnded = false;
    for (size_t at = 8;;) {
        if (size - at < 12) return false;
        const uint32_t length = be32(p + at);
        if (length > size - at - 12) return false;
        const unsigned char* type = p + at + 4;
        const unsigned char* body = type + 4;
        const uint32_t crc = be32(body + length);
        if (libdeflate_crc32(0, type, length + 4) != crc) return false;
        at += 12 + length;
        if (!sawHeader) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13 || !readHeader(body, header))
                return false;
            sawHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (dataEnded) return false;
            sawData = true;
            stream.append(reinterpret_cast<const char*>(body), length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            // Nothing may follow: a file with more in it goes the general way.
            return sawData && length == 0 && at == size;
        } else {
            if (!leavesPixels(type)) return false;
            dataEnded = sawData;
        }
    }
}

}  // namespace

std::optional<Image> PngDecoder::decode(std::string_view file) {
    Header h;
    std::string stream;
    if (!readChunks(file, h, stream)) return std::nullopt;

    const size_t rowBytes = h.width * h.channels;
    const size_t filtered = (rowBytes + 1) * h.height;
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) return std::nullopt;
    // An RGBA picture is reconstructed in the image's own bytes, each row moving up by the
    // filter bytes before it; an RGB one goes through a buffer of its own.
    Image image;
    std::vector<uint8_t> own;
    std::vector<uint8_t>& rows = h.channels == 4 ? image.rgba : own;
    try {
        rows.resize(filtered);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    size_t used = 0, made = 0;
    // The stream must be exactly the picture: no byte short, none to spare.
    if (libdeflate_zlib_decompress_ex(inflater.get(), stream.data(), stream.size(), rows.data(),
                                      filtered, &used, &made) != LIBDEFLATE_SUCCESS ||
        used != stream.size() || made != filtered)
        return std::nullopt;

    const std::vector<uint8_t> zeros(rowBytes, 0);
    const uint8_t* up = zeros.data();
    if (h.channels == 4) {
        for (size_t y = 0; y < h.height; ++y) {
            const uint8_t* in = rows.data() + y * (rowBytes + 1);
            uint8_t* out = rows.data() + y * rowBytes;
            if (!unfilter(in[0], in + 1, up, out, rowBytes, 4)) return std::nullopt;
            up = out;
        }
        image.width = static_cast<int>(h.width);
        image.height = static_cast<int>(h.height);
        image.rgba.resize(rowBytes * h.height);
        return image;
    }
    image = Image(static_cast<int>(h.width), static_cast<int>(h.height));
    for (size_t y = 0; y < h.height; ++y) {
        uint8_t* row = own.data() + y * rowBytes;  // in place, as above
        const uint8_t* in = own.data() + y * (rowBytes + 1);
        if (!unfilter(in[0], in + 1, up, row, rowBytes, 3)) return std::nullopt;
        up = row;
        uint8_t* out = image.pixel(0, static_cast<int>(y));
        for (size_t x = 0; x < h.width; ++x) {
            std::memcpy(out + 4 * x, row + 3 * x, 3);
            out[4 * x + 3] = 255;
        }
    }
    return image;
}

}  // namespace engine
