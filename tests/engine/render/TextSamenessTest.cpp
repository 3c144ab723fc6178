// Every label's picture, size and placement against those the text rasteriser gave when it
// was made cheaper, stored in fixtures/text_pictures.txt: a change to the rasteriser keeps
// them byte for byte. Only a change of the fonts installed (scripts/install-deps) may change
// them; then QZ_WRITE_TEXT_FIXTURE=1 writes the file anew, and each changed picture is
// looked at before it is committed.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/PangoTextRasteriser.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// FNV-1a over the picture's bytes.
uint64_t digestOf(const Image& image) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : image.rgba) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

// One rendering as the fixture keeps it: sizes and origins exactly (hexadecimal floats).
std::string describe(Size measured, const RasterisedText& r) {
    char line[256];
    std::snprintf(line, sizeof line, "%a %a %a %a %a %a %d %d %016" PRIx64,
                  static_cast<double>(measured.width), static_cast<double>(measured.height),
                  static_cast<double>(r.size.width), static_cast<double>(r.size.height),
                  static_cast<double>(r.imageOrigin.x), static_cast<double>(r.imageOrigin.y),
                  r.image.width, r.image.height, digestOf(r.image));
    return line;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

TEST(TextSameness, EveryLabelRendersToTheBytesItDidBefore) {
    struct Case {
        std::string text;
        float size;
        float wrap;
        TextAlignment align;
        std::string language;
    };
    const std::vector<Case> cases = {
        {"12", 20, 0, TextAlignment::Center, ""},
        {"BEST: 120", 24, 0, TextAlignment::Left, ""},
        {"KICK OFF !!", 60, 0, TextAlignment::Left, ""},
        {"x 37", 18, 0, TextAlignment::Right, "en"},
        {"Tap to kick, hold to aim. Goals only count in the net.", 22, 300, TextAlignment::Center,
         ""},
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4", 26, 0,
         TextAlignment::Left, "ja"},
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 26, 0, TextAlignment::Left, "zh-TW"},
        {"\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9 "
         "\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2",
         24, 200, TextAlignment::Right, "ar"},
        {"line one\nline two, longer", 16, 0, TextAlignment::Center, ""},
        {"bad \xff utf-8", 20, 0, TextAlignment::Left, ""},
    };
    // The design size, the window's usual shapes (stretched unevenly), a phone's.
    const std::vector<Vec2> scales = {{1, 1}, {1.125f, 1.4625f}, {2.25f, 2.25f}, {2.25f, 2.925f}};
    const std::string fixture = QZ_SOURCE_DIR "/tests/engine/render/fixtures/text_pictures.txt";
    const bool write = std::getenv("QZ_WRITE_TEXT_FIXTURE") != nullptr;
    const std::vector<std::string> want =
        write ? std::vector<std::string>{} : linesOf(testing_support::readFile(fixture));
    std::vector<std::string> got;  // the first round's
    PangoTextRasteriser text;      // one for all, as a game has: whatever it keeps, it reuses
    for (int round = 0; round < 2; ++round) {
        size_t i = 0;
        for (const Case& c : cases) {
            TextStyle style;
            style.fontSize = c.size;
            style.wrapWidth = c.wrap;
            style.alignment = c.align;
            style.language = c.language;
            for (Vec2 scale : scales) {
                SCOPED_TRACE(testing::Message() << c.text << " at " << scale.x << " x " << scale.y
                                                << ", round " << round);
                const Size measured = text.measure(c.text, style);
                const std::string line = describe(measured, text.render(c.text, style, scale));
                if (round == 0) got.push_back(line);
                // The second round, from what the rasteriser kept, gives the first's.
                EXPECT_EQ(line, got[i]);
                if (!write) {
                    ASSERT_LT(i, want.size()) << "the fixture has fewer pictures";
                    EXPECT_EQ(line, want[i]);
                }
                ++i;
            }
        }
    }
    EXPECT_EQ(want.size(), write ? 0 : cases.size() * scales.size());
    if (write) {
        std::string out =
            "# measured w h, size w h, image origin x y (hexadecimal floats), image w h, FNV-1a\n"
            "# of its RGBA bytes: one line a case and scale, in the test's order\n";
        for (const std::string& line : got) out += line + "\n";
        testing_support::writeFile(fixture, out);
    }
}

}  // namespace
