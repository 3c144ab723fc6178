/*
 * Runs the real game headless and reads back the trace it writes, to check which scene runs at
 * which frame and that a script gives the same result each time. The checks work on the trace's
 * events alone, picked out by kind: "scene" for the order of screens, "dump" for the game's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kGame = QZ_GAME;

// Gives the frame and name of each scene event in trace order, so one comparison covers order,
// timing and number of scenes.
std::vector<std::pair<long, std::string>> scenes(const std::vector<Json>& trace) {
    std::vector<std::pair<long, std::string>> out;
    for (const Json& e : eventsOf(trace, "scene"))
        out.emplace_back(static_cast<long>(e["frame"].num()), e["name"].str());
    return out;
}

// The splash shows for 1.0 s, then fades into the title over 0.5 s; the title becomes the
// running scene on the frame after the fade's last.
TEST(GameReplay, LaunchRunsTheSplashThenTheTitle) {
    TempDir dir;
    RunResult r = runProgram(kGame, {"--headless", "--seed", "3", "--frames", "120", "--data-dir",
                                     dir.path("data"), "--trace", dir.path("t.jsonl")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto trace = readTrace(dir.path("t.jsonl"));
    using Scenes = std::vector<std::pair<long, std::string>>;
    // At 60 frames a second the splash takes 60 frames and the fade 30, so the title is due on
    // frame 91.
    EXPECT_EQ(scenes(trace), (Scenes{{0, "Scene_First"}, {60 + 30 + 1, "Scene_Title"}}));
}

TEST(GameReplay, TheSameScriptReplaysToTheSameTraceWithADumpOfTheGameState) {
    TempDir a, b;
    // The second dump, at frame 100, falls after the title has taken over at 91.
    const std::string script = "seed 9\n0 host-language 2\n10 dump\n100 dump\n";
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        const TempDir& dir = i == 0 ? a : b;
        writeFile(dir.path("s.qzs"), script);
        RunResult r = runProgram(
            kGame, {"--headless", "--script", dir.path("s.qzs"), "--trace", dir.path("t.jsonl")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        traces[i] = readFile(dir.path("t.jsonl"));
    }
    EXPECT_EQ(traces[0], traces[1]);
    auto dumps = eventsOf(readTrace(a.path("t.jsonl")), "dump");
    // Stops the test here, since the lines below index both dumps.
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["scene"].str(), "Scene_First");
    EXPECT_EQ(dumps[0]["stack"].num(), 1);
    EXPECT_EQ(dumps[0]["data"]["language"].num(), 2);    // the host's report reached g_Data
    EXPECT_TRUE(dumps[0]["data"]["soundOn"].boolean());  // no stored settings: the default
    EXPECT_EQ(dumps[1]["scene"].str(), "Scene_Title");
}

}  // namespace
