#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kGame = QZ_GAME;

// From the title's start button into a match, two volleys, and a dump after each.
const std::string kScript =
    "100 touch-begin 0 240 255\n"
    "101 touch-end 0 240 255\n"
    "160 dump\n"
    "170 touch-begin 0 100 420\n"
    "180 touch-end 0 120 400\n"
    "200 dump\n"
    "700 touch-begin 0 400 420\n"
    "701 touch-end 0 400 420\n"
    "1200 dump\n";

struct Field {
    std::vector<std::string> objects;  // tag, hit points and place of each block and item
    int balls = 0, activeBalls = 0;
};

Field fieldOf(const Json& dump) {
    Field f;
    const Json& layer = dump["nodes"].arr().at(0);
    for (const Json& n : layer["children"].arr()) {
        const int tag = static_cast<int>(n["tag"].num());
        if (tag == 101 || tag == 106)
            f.objects.push_back(std::to_string(tag) + ":" +
                                std::to_string(static_cast<int>(n["hitPoints"].num())) + "@" +
                                std::to_string(n["x"].num()) + "," + std::to_string(n["y"].num()));
        if (tag == 102) {
            ++f.balls;
            f.activeBalls += n["active"].boolean();
        }
    }
    return f;
}

std::string run(const TempDir& dir, const std::string& seed) {
    writeFile(dir.path("s.qzs"), kScript);
    RunResult r = runProgram(kGame, {"--headless", "--seed", seed, "--script", dir.path("s.qzs"),
                                     "--trace", dir.path("t.jsonl")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readFile(dir.path("t.jsonl"));
}

// The title's start button opens a match that plays headless: the dump shows the board's
// hit points and the ball in flight, and one seed replays to the same trace.
TEST(MatchReplay, AMatchPlaysHeadlessAndReplaysToTheSameTrace) {
    TempDir a, b;
    const std::string first = run(a, "5");
    EXPECT_EQ(first, run(b, "5"));
    auto dumps = eventsOf(readTrace(a.path("t.jsonl")), "dump");
    ASSERT_EQ(dumps.size(), 3u);
    for (const Json& d : dumps) EXPECT_EQ(d["scene"].str(), "Scene_Game");
    const Field fresh = fieldOf(dumps[0]);
    EXPECT_EQ(fresh.objects.size(), 5u);  // four blocks and an item
    EXPECT_EQ(fresh.balls, 1);
    EXPECT_EQ(fresh.activeBalls, 0);
    const Field flying = fieldOf(dumps[1]);
    EXPECT_EQ(flying.activeBalls, 1);
    int kicks = 0;
    for (const Json& s : eventsOf(readTrace(a.path("t.jsonl")), "sound"))
        kicks += s["file"].str() == "s_kick.wav";
    EXPECT_EQ(kicks, 2);
}

// Another seed, another game: the boards differ.
TEST(MatchReplay, AnotherSeedGivesAnotherBoard) {
    TempDir a, b;
    run(a, "5");
    run(b, "6");
    auto first = eventsOf(readTrace(a.path("t.jsonl")), "dump");
    auto second = eventsOf(readTrace(b.path("t.jsonl")), "dump");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(fieldOf(first[0]).objects, fieldOf(second[0]).objects);
}

std::string tap(int frame, const std::string& at) {
    return std::to_string(frame) + " touch-begin 0 " + at + "\n" + std::to_string(frame + 1) +
           " touch-end 0 " + at + "\n";
}

// A block comes down past the danger line while the last volley flies, and one of its balls
// reaches the goal during the GAME OVER banner: the score at the whistle is final. It is
// what was stored and submitted, the result screen shows it, and no goal is celebrated.
TEST(MatchReplay, AGoalAfterTheFinalWhistleDoesNotCount) {
    std::string script = "seed 2\n" + tap(100, "240 255");
    const std::vector<std::pair<int, std::string>> volleys = {
        {170, "450 700"}, {312, "450 700"}, {413, "30 700"}, {519, "30 700"},    {632, "450 700"},
        {674, "450 700"}, {712, "450 700"}, {806, "30 700"}, {827, "261.06 630"}};
    for (const auto& [frame, at] : volleys) script += tap(frame, at);
    script += "1000 dump\n1001 end\n";
    TempDir dir;
    writeFile(dir.path("s.qzs"), script);
    RunResult r = runProgram(kGame, {"--headless", "--data-dir", dir.path("data"), "--script",
                                     dir.path("s.qzs"), "--trace", dir.path("t.jsonl")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = readTrace(dir.path("t.jsonl"));

    double whistle = -1;
    for (const Json& e : eventsOf(trace, "sound")) {
        if (e["file"].str() == "s_gameset.wav") whistle = e["frame"].num();
        if (whistle >= 0) {
            EXPECT_NE(e["file"].str(), "s_crowdgoal.wav") << e["frame"].num();
        }
    }
    ASSERT_GT(whistle, 0) << "the match did not end";
    double storedBest = -1, storedGoals = -1, submitted = -1;
    for (const Json& e : eventsOf(trace, "store")) {
        if (e["key"].str() == "QBHighScore") storedBest = e["value"].num();
        if (e["key"].str() == "ACHtotGoal") storedGoals = e["value"].num();
    }
    for (const Json& e : eventsOf(trace, "host"))
        if (e["call"].str() == "submitBestScoreJNI") submitted = e["args"].arr().at(0).num();

    const auto dumps = eventsOf(trace, "dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["scene"].str(), "Scene_Result");
    const Json& data = dumps[0]["data"];
    EXPECT_GT(data["score"].num(), 0);  // the match did score, before the whistle
    EXPECT_EQ(data["score"].num(), storedBest);
    EXPECT_EQ(data["bestScore"].num(), storedBest);
    EXPECT_EQ(submitted, storedBest);
    EXPECT_EQ(data["totalGoals"].num(), storedGoals);
}

}  // namespace
