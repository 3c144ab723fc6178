// The quick PNG decoder against SDL_image, the general decoder the engine used for every
// picture before: for each file the quick one takes, the same pixels to the byte; every
// file it must not take (anything that might decode otherwise, or not at all) it leaves to
// SDL_image, so that a damaged file is still reported as SDL_image reports it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/assets/PngDecoder.h"
#include "tests/support/SdlImagePixels.h"
#include "tests/support/TempDir.h"

using engine::Image;
using engine::PngDecoder;

namespace {

// Appends the number with its highest byte first, the order PNG uses for lengths, sizes and CRCs:
// 13 becomes 00 00 00 0D.
void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// Appends one PNG chunk: length, type, body, CRC. The length counts the body alone, while the CRC
// covers type and body together, hence the joined string.
void chunk(std::string& png, const std::string& type, const std::string& body) {
    put32(png, static_cast<uint32_t>(body.size()));
    const std::string typed = type + body;
    png += typed;
    put32(png, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

// Picks whichever of left (a), above (b) and above left (c) lies nearest to a + b - c. Ties must
// go to a, then b, then c, or the decoder would predict another byte. With a = 12, b = 6, c = 10
// the estimate is 8 and the distances are 4, 2 and 2, so b wins and the result is 6.
uint8_t paethPredictor(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// A picture and how to write it: the filter of each row (cycling through `filters`), the
// channels, any extra chunks before the image data, and what to do to the finished file.
struct PngPlan {
    // Five rows by default, so the five filter types below are each used once.
    int width = 7, height = 5, channels = 4;
    // The explicit length keeps the leading zero byte. Without it the string would end there and
    // be empty, and encode takes the row number modulo its size.
    std::string filters = std::string("\0\1\2\3\4", 5);  // one byte a filter type
    std::vector<std::pair<std::string, std::string>> extraChunks;
    // These two go into the header only; encode still writes 8-bit rows from top to bottom.
    int depth = 8, interlace = 0;
    int idatPieces = 1;
    bool damageStream = false;  // a byte of the compressed stream changed, its CRCs still right
};

// A plain plan changed as `edit` says (designated initialisers would have to name every
// field here).
template <class Edit>
PngPlan plan(Edit edit) {
    PngPlan s;
    edit(s);
    return s;
}

// Pixels with smooth runs, hard edges and every byte value, so each filter meets carries,
// wraps and ties of its predictor.
std::vector<uint8_t> picture(int width, int height, int channels) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const size_t i = (static_cast<size_t>(y) * width + x) * channels + c;
                const unsigned smooth = (x * 3 + y * 5 + c * 40) & 0xff;
                // The unsigned factors make the products wrap instead of overflowing a signed int.
                const unsigned hash = (x * 73856093u ^ y * 19349663u ^ c * 83492791u) >> 7;
                // Each fifth diagonal takes the scattered value and breaks the gentle slope of the
                // others, which rises by 3 a column and 5 a row.
                px[i] = static_cast<uint8_t>((x + y) % 5 == 0 ? hash : smooth);
            }
    return px;
}

// Turns pixels into a complete PNG in memory: filters each row, compresses all rows as one zlib
// stream, then wraps header, extra chunks and data in chunks. The plan is not checked for
// consistency, which lets the tests below build files a decoder must turn down.
std::string encode(const PngPlan& s, const std::vector<uint8_t>& px) {
    const size_t rowBytes = static_cast<size_t>(s.width) * s.channels;
    const size_t bpp = static_cast<size_t>(s.channels);
    std::string raw;
    std::vector<uint8_t> zeros(rowBytes, 0);
    for (int y = 0; y < s.height; ++y) {
        const auto filter =
            static_cast<uint8_t>(s.filters[static_cast<size_t>(y) % s.filters.size()]);
        const uint8_t* row = px.data() + y * rowBytes;
        // The row above the first counts as all zeros.
        const uint8_t* up = y ? row - rowBytes : zeros.data();
        raw += static_cast<char>(filter);
        for (size_t i = 0; i < rowBytes; ++i) {
            // Neighbours are the same channel one pixel away, so they are bpp bytes back; left of
            // the first pixel they count as 0. They come from the unfiltered picture, as the
            // decoder will have restored them by then.
            const int a = i >= bpp ? row[i - bpp] : 0, b = up[i], c = i >= bpp ? up[i - bpp] : 0;
            const int predictor = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paethPredictor(a, b, c)
                                                : 0;
            // The difference wraps modulo 256: 3 with a predictor of 250 is stored as 9, and 250 +
            // 9 gives 3 again. An unknown filter type predicts 0, so only its type byte is out of
            // order.
            raw += static_cast<char>(static_cast<uint8_t>(row[i] - predictor));
        }
    }
    // On entry size is the room in the buffer; compress2 sets it to the bytes really written, and
    // the string is then cut to that.
    uLongf size = compressBound(raw.size());
    std::string z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              raw.size(), 6);
    z.resize(size);
    // This comes before chunk computes the CRCs, so they match the changed byte and only the zlib
    // stream can give the damage away.
    if (s.damageStream) z[z.size() / 2] = static_cast<char>(z[z.size() / 2] ^ 0x55);

    std::string png("\x89PNG\r\n\x1a\n", 8), header;
    put32(header, static_cast<uint32_t>(s.width));
    put32(header, static_cast<uint32_t>(s.height));
    header += static_cast<char>(s.depth);
    // Colour type 6 is RGBA and 2 is RGB.
    header += static_cast<char>(s.channels == 4 ? 6 : 2);
    // Compression and filter method, for both of which PNG defines only 0.
    header += std::string("\0\0", 2);
    header += static_cast<char>(s.interlace);
    chunk(png, "IHDR", header);
    for (const auto& [type, body] : s.extraChunks) chunk(png, type, body);
    // The added 1 keeps the step above zero and the number of chunks within idatPieces: 100 bytes
    // in 7 pieces gives steps of 15 and 7 chunks, the last of 10 bytes.
    const size_t piece = z.size() / s.idatPieces + 1;
    for (size_t at = 0; at < z.size(); at += piece) chunk(png, "IDAT", z.substr(at, piece));
    chunk(png, "IEND", "");
    return png;
}

}  // namespace

TEST(PngDecoder, DecodesTheGamesAtlasAsSdlImageDoes) {
    const std::string file = testing_support::readFile(QZ_SOURCE_DIR "/assets/pngall.png");
    ASSERT_FALSE(file.empty());
    const std::optional<Image> quick = PngDecoder::decode(file);
    // Decoding must succeed here, since a refusal would send the atlas through the general decoder
    // without any visible difference.
    ASSERT_TRUE(quick) << "the game's own atlas went the slow way";
    const auto reference = testing_support::sdlImagePixels(file);
    ASSERT_TRUE(reference);
    EXPECT_TRUE(quick->rgba == reference->rgba);
}

TEST(PngDecoder, EveryFilterChannelCountAndSizeGivesSdlImagesPixels) {
    struct Case {
        const char* what;
        PngPlan plan;
    };
    std::vector<Case> cases = {
        {"RGBA, every filter in turn", {}},
        {"RGB, every filter in turn", plan([](PngPlan& s) { s.channels = 3; })},
        {"RGBA, Paeth only, a wide row", plan([](PngPlan& s) {
             s.width = 67;
             s.height = 9;
             // The braces make a string of one character with the value 4, so each row is filtered
             // with Paeth.
             s.filters = {4};
         })},
        {"RGB, Paeth only", plan([](PngPlan& s) {
             s.width = 33;
             s.height = 9;
             s.channels = 3;
             s.filters = {4};
         })},
        {"RGBA, Sub and Average", plan([](PngPlan& s) {
             s.width = 19;
             s.height = 6;
             s.filters = {1, 3};
         })},
        {"RGBA, Up after Paeth", plan([](PngPlan& s) {
             s.width = 18;
             s.height = 8;
             s.filters = {4, 2};
         })},
        {"one pixel", plan([](PngPlan& s) {
             // With no neighbour on any side, each predictor is 0.
             s.width = s.height = 1;
             s.filters = {4};
         })},
        {"one column", plan([](PngPlan& s) {
             s.width = 1;
             s.height = 12;
         })},
        {"one row", plan([](PngPlan& s) {
             // Average with nothing above it predicts half of the left byte.
             s.width = 40;
             s.height = 1;
             s.filters = {3};
         })},
        {"image data in many chunks", plan([](PngPlan& s) {
             s.width = s.height = 30;
             s.idatPieces = 7;
         })},
        {"text and background chunks", plan([](PngPlan& s) {
             // The length 17 counts the zero byte between keyword and text, which a plain literal
             // would lose.
             s.extraChunks = {{"tEXt", std::string("Comment\0made here", 17)},
                              {"bKGD", std::string("\0\1\0\2\0\3", 6)}};
         })},
    };
    for (const Case& c : cases) {
        const std::string file =
            encode(c.plan, picture(c.plan.width, c.plan.height, c.plan.channels));
        const std::optional<Image> quick = PngDecoder::decode(file);
        ASSERT_TRUE(quick) << c.what << ": not taken";
        const auto reference = testing_support::sdlImagePixels(file);
        ASSERT_TRUE(reference) << c.what;
        EXPECT_EQ(quick->width, c.plan.width) << c.what;
        EXPECT_EQ(quick->height, c.plan.height) << c.what;
        EXPECT_TRUE(quick->rgba == reference->rgba) << c.what;
    }
}

TEST(PngDecoder, LeavesToSdlImageEveryFileItMustNotTake) {
    const PngPlan plain;
    const std::string good = encode(plain, picture(plain.width, plain.height, 4));
    // The unchanged file must be taken, or the refusals below would prove nothing about the
    // changes made to it.
    ASSERT_TRUE(PngDecoder::decode(good));
    // Flips one bit. The closing IEND chunk takes 12 bytes, so the offset size - 13 used below is
    // the last byte of the image data's CRC.
    auto damaged = [&](size_t at) {
        std::string f = good;
        f[at] = static_cast<char>(f[at] ^ 0x20);
        return f;
    };
    // Takes away the 12 bytes of IEND, the 4 of the data's CRC and the last 4 bytes of the data
    // itself.
    std::string cutShort = good.substr(0, good.size() - 20);
    std::string trailing = good + "more";
    // Despite its name, taller has one row fewer: four rows are encoded and the header is then
    // made to say five.
    std::string shortStream = [&] {
        PngPlan taller = plain;
        taller.height = plain.height - 1;
        std::string f = encode(taller, picture(taller.width, taller.height, 4));
        // The header claims a row more than the data holds.
        f[8 + 8 + 7] = static_cast<char>(plain.height);
        std::string fixed = f.substr(0, 8);
        // The header is written anew so that its CRC fits the changed height; otherwise the file
        // would be refused for the CRC alone. Its 13 bytes start at 16, after signature, length
        // and type, and the rest of the file resumes at 33.
        chunk(fixed, "IHDR", f.substr(16, 13));
        return fixed + f.substr(8 + 25);
    }();
    struct Case {
        const char* what;
        std::string file;
    };
    // The channel count can be chosen because tRNS is allowed in an RGB file but not in one with
    // an alpha channel.
    auto withChunk = [](const char* type, std::string body, int channels = 4) {
        return encode(plan([&](PngPlan& s) {
                          s.channels = channels;
                          s.extraChunks = {{type, body}};
                      }),
                      picture(7, 5, channels));
    };
    const std::vector<Case> cases = {
        {"a gamma chunk", withChunk("gAMA", std::string("\0\0\xaf\xc8", 4))},
        {"a colour profile name", withChunk("sRGB", std::string("\0", 1))},
        {"a transparent colour", withChunk("tRNS", std::string("\0\1\0\2\0\3", 6), 3)},
        {"16 bits a channel", encode(plan([](PngPlan& s) { s.depth = 16; }), picture(7, 5, 4))},
        {"interlaced", encode(plan([](PngPlan& s) { s.interlace = 1; }), picture(7, 5, 4))},
        {"an unknown filter type", encode(plan([](PngPlan& s) {
                                              // Odd rows carry type 5, one past the last that PNG
                                              // defines.
                                              s.filters = {0, 5};
                                          }),
                                          picture(7, 5, 4))},
        {"a wrong CRC", damaged(good.size() - 13)},
        {"a damaged compressed stream",
         encode(plan([](PngPlan& s) { s.damageStream = true; }), picture(7, 5, 4))},
        {"cut short", cutShort},
        {"bytes after the end", trailing},
        {"less image data than the header says", shortStream},
        {"not a PNG", "GIF89a not a png at all"},
        {"empty", ""},
    };
    for (const Case& c : cases) EXPECT_FALSE(PngDecoder::decode(c.file)) << c.what;

    // Through the engine's loader those files are SDL_image's: the same pixels or the same
    // refusal as before.
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is loaded. Each case overwrites the one before.
        std::ofstream(dir.path("f.png"), std::ios::binary) << c.file;
        std::string error;
        const std::optional<Image> loaded = Image::load(dir.path("f.png"), &error);
        const auto reference = testing_support::sdlImagePixels(c.file);
        // Both sides must agree on success before pixels are compared, so the reference holds a
        // value whenever loaded does.
        ASSERT_EQ(loaded.has_value(), reference.has_value()) << c.what << ": " << error;
        if (loaded)
            EXPECT_TRUE(loaded->rgba == reference->rgba) << c.what;
        else
            EXPECT_FALSE(error.empty()) << c.what;
    }
}
