// The real program on a damaged copy of the assets (QZ_ASSET_DIR): a screen that cannot be
// built names the missing frame and ends the game with status 1, whatever the player does
// next, and writes nothing to the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kGame = QZ_GAME;

std::string tap(int frame, double x, double y) {
    const std::string at = " 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " touch-begin" + at + std::to_string(frame + 1) + " touch-end" +
           at;
}

// The assets in `dir`, the atlas without `frame` (its picture stays as it is).
void copyAssetsWithout(const TempDir& dir, const std::string& frame) {
    namespace fs = std::filesystem;
    for (const auto& file : fs::directory_iterator(QZ_ASSET_DIR)) fs::copy(file.path(), dir.path());
    std::string plist = readFile(dir.path("pngall.plist"));
    const size_t key = plist.find("<key>" + frame + "</key>");
    ASSERT_NE(key, std::string::npos) << frame;
    const std::string close = "</dict>";
    const size_t end = plist.find(close, key);
    ASSERT_NE(end, std::string::npos);
    plist.erase(key, end + close.size() - key);
    writeFile(dir.path("pngall.plist"), plist);
}

// A match on seed 2 that ends in about 900 frames (its result screen follows).
std::string shortMatch() {
    std::string s = tap(100, 240, 255);
    for (int f : {170, 312}) s += tap(f, 450, 700);
    for (int f : {413, 519}) s += tap(f, 30, 700);
    for (int f : {632, 674, 712}) s += tap(f, 450, 700);
    return s + tap(806, 30, 700) + tap(827, 261.06, 630);
}

struct Case {
    const char* frame;            // taken out of the atlas
    std::string script;           // reaches the screen that needs it, then goes on
    std::set<std::string> wrote;  // what the screens before it may store
};

TEST(BrokenAssets, AScreenThatCannotBeBuiltNamesTheFrameAndEndsTheGameWithStatusOne) {
    const std::set<std::string> title{"firstAutoLogin"};
    const std::set<std::string> match{"firstAutoLogin", "ACHtotGoal", "QBHighScore"};
    const Case cases[] = {
        // The title, after the splash: then the back key, heard by no screen.
        {"icon_ball.png", "100 key-release back\n110 key-release back\n", {}},
        // The quit screen, from the title's back key; a second back key after it.
        {"btn_normal.png", "100 key-release back\n110 key-release back\n120 key-release back\n",
         title},
        // The match, from the title's start button: no silent match without balls.
        {"ball.png", tap(100, 240, 255) + tap(200, 240, 400) + "210 key-release back\n", title},
        {"block_c.png", tap(100, 240, 255) + tap(200, 240, 400), title},
        // The pause screen, from the match's pause button.
        {"icon_exit.png", tap(100, 240, 255) + tap(200, 50, 50) + "210 key-release back\n", title},
        // The result screen, at the end of a match; its buttons come later, checked at once.
        {"score_board_circle.png", shortMatch() + "1500 key-release back\n", match},
        {"btn_share.png", shortMatch() + "1500 key-release back\n", match},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        TempDir assets, data, io;
        copyAssetsWithout(assets, c.frame);
        writeFile(io.path("s.qzs"), "seed 2\n" + c.script + "2000 end\n");
        RunResult r = runProgram(kGame,
                                 {"--headless", "--data-dir", data.path(), "--script",
                                  io.path("s.qzs"), "--trace", io.path("t.jsonl")},
                                 "", {"QZ_ASSET_DIR=" + assets.path()});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(std::string("the atlas has no frame ") + c.frame), std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;

        // Nothing stored by the screen that failed, only by those before it.
        const auto trace = readTrace(io.path("t.jsonl"));
        for (const Json& e : eventsOf(trace, "store"))
            EXPECT_TRUE(c.wrote.count(e["key"].str())) << e["key"].str();
        // The game stopped where the screen failed, not at the script's end.
        ASSERT_FALSE(trace.empty());
        EXPECT_LT(trace.back()["frame"].num(), 2000);
    }
}

}  // namespace
