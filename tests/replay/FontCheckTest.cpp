// The game's start with fonts missing: a fontconfig set-up of the test's own offers only
// some of the faces, and the game says which one is missing instead of showing boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kGame = QZ_GAME;

// A fontconfig configuration offering the fonts of `dirs` alone, its cache in `dir`.
std::string fontConfig(const TempDir& dir, const std::vector<std::string>& dirs) {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const std::string& d : dirs) xml += "  <dir>" + d + "</dir>\n";
    xml += "  <cachedir>" + dir.path("fc-cache") + "</cachedir>\n</fontconfig>\n";
    writeFile(dir.path("fonts.conf"), xml);
    return dir.path("fonts.conf");
}

RunResult runWithFonts(const TempDir& dir, const std::string& config, int language) {
    writeFile(dir.path("s.qzs"),
              "0 host-language " + std::to_string(language) + "\n100 dump\n101 end\n");
    std::vector<std::string> args;
    if (!config.empty()) args.push_back("FONTCONFIG_FILE=" + config);
    args.insert(args.end(), {kGame, "--headless", "--data-dir", dir.path("data"), "--script",
                             dir.path("s.qzs")});
    return runProgram("/usr/bin/env", args);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(FontCheck, TheStartSaysWhichFaceIsMissingAndStopsWhenNoneCanDrawLatin) {
    const std::string roboto = "/usr/share/fonts/truetype/roboto";
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu";
    ASSERT_TRUE(std::filesystem::exists(roboto)) << "scripts/install-deps installs Roboto";
    struct Case {
        const char* what;
        std::vector<std::string> dirs;
        bool systemFonts;  // the machine's own set-up, every face installed
        int language;
        int exitCode;
        std::vector<std::string> said;  // parts of stderr
    } cases[] = {
        {"no font at all", {}, false, 1, 1, {"no installed font can draw Latin", "Roboto"}},
        {"no Roboto", {dejavu}, false, 1, 0, {"the font Roboto is not installed"}},
        {"no CJK face, Japanese",
         {roboto},
         false,
         2,
         0,
         {"texts in 日本語 (ja) show as boxes", "Noto Sans CJK JP"}},
        {"no Thai face, Thai", {roboto}, false, 8, 0, {"(th)", "Noto Sans Thai UI"}},
        {"every face", {}, true, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunResult r = runWithFonts(dir, c.systemFonts ? "" : fontConfig(dir, c.dirs), c.language);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        for (const std::string& part : c.said) EXPECT_TRUE(has(r.err, part)) << r.err;
        if (c.said.empty()) {
            // Said of no face (a sanitizer's report may name fontconfig's library).
            for (const char* said : {"not installed", "show as boxes", "no installed font"})
                EXPECT_FALSE(has(r.err, said)) << r.err;
        }
        // A start that stops leaves the settings as they were: there are none.
        if (c.exitCode != 0) {
            EXPECT_FALSE(std::filesystem::exists(dir.path("data/settings")));
        }
    }
}
