// The host calls of the screens as a replay's trace shows them: each where the host
// contract puts it, in order, whatever the host answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kGame = QZ_GAME;

std::string tap(int frame, int x, int y) {
    return std::to_string(frame) + " touch-begin 0 " + std::to_string(x) + " " + std::to_string(y) +
           "\n" + std::to_string(frame + 1) + " touch-end 0 " + std::to_string(x) + " " +
           std::to_string(y) + "\n";
}

// Around the title and the quit confirmation, then a match played with volleys aimed low at
// the left, one every 400 frames before `until`.
std::string session(long until) {
    std::string s = "seed 7\n0 host-language 1\n";
    s += tap(100, 100, 50);  // more games
    s += tap(110, 220, 50);  // leaderboard
    s += tap(120, 290, 50);  // achievements
    s += tap(130, 360, 50);  // sign in
    s += tap(140, 430, 50);  // share
    s += "145 host-login 1\n";
    s += tap(147, 360, 50);  // signed in now, so: sign out
    s += "150 key-release back\n";
    s += tap(160, 240, 170);  // the quit screen's more games
    s += tap(170, 166, 260);  // no
    s += tap(180, 240, 255);  // start
    for (int f = 280; f + 1 < until; f += 400) s += tap(f, 5, 200);
    return s;
}

struct Call {
    long frame;
    std::string name;
    std::vector<double> args;
};

std::vector<Call> screenHostCalls(const std::vector<Json>& trace) {
    std::vector<Call> out;
    for (const Json& e : eventsOf(trace, "host")) {
        const std::string& name = e["call"].str();
        // The match's own calls (best score, achievements) are its business.
        if (name == "submitBestScoreJNI" || name == "reportAchievementJNI") continue;
        Call c{static_cast<long>(e["frame"].num()), name, {}};
        for (const Json& a : e["args"].arr()) c.args.push_back(a.num());
        out.push_back(c);
    }
    return out;
}

long sceneFrame(const std::vector<Json>& trace, const std::string& name, long after = -1) {
    for (const Json& e : eventsOf(trace, "scene"))
        if (e["name"].str() == name && e["frame"].num() > after)
            return static_cast<long>(e["frame"].num());
    return -1;
}

TEST(ScreensReplay, HostCallsComeWhereAndInTheOrderTheHostContractSays) {
    TempDir dir;
    // Once to find when the match ends, then again with the share button pressed twice
    // on its result screen; the same seed and script play the same match.
    writeFile(dir.path("a.qzs"), session(20000) + "20000 end\n");
    RunResult r = runProgram(
        kGame, {"--headless", "--script", dir.path("a.qzs"), "--trace", dir.path("a.jsonl")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const long result = sceneFrame(readTrace(dir.path("a.jsonl")), "Scene_Result");
    ASSERT_GT(result, 0) << "the match did not end";

    const long share = result + 200;
    writeFile(dir.path("b.qzs"), session(result) + tap(static_cast<int>(share), 240, 170) +
                                     tap(static_cast<int>(share) + 10, 240, 170) +
                                     std::to_string(share + 20) + " dump\n" +
                                     std::to_string(share + 21) + " end\n");
    r = runProgram(kGame,
                   {"--headless", "--script", dir.path("b.qzs"), "--trace", dir.path("b.jsonl")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto trace = readTrace(dir.path("b.jsonl"));
    ASSERT_EQ(sceneFrame(trace, "Scene_Result"), result);
    const auto dumps = eventsOf(trace, "dump");
    ASSERT_EQ(dumps.size(), 1u);
    const double score = dumps[0]["data"]["score"].num();

    const long title = sceneFrame(trace, "Scene_Title");
    const long quit = sceneFrame(trace, "Scene_Quit");
    ASSERT_EQ(title, 91);
    ASSERT_GT(quit, 0);
    const std::vector<Call> expected = {
        // The first title of the installation, made while the splash fades out.
        {60, "gameServicesSignInJNI", {}},
        {60, "showBannerAdJNI", {}},
        {60, "hideMediumAdJNI", {}},
        {101, "gotoMoregameJNI", {}},
        {111, "showLeaderboardJNI", {}},
        {121, "showAchievementJNI", {}},
        {131, "gameServicesSignInJNI", {}},
        {141, "openShareViaJNI", {}},
        {148, "gameServicesSignOutJNI", {}},
        {150, "hideBannerAdJNI", {}},
        {150, "showMediumAdJNI", {}},
        {161, "gotoMoregameJNI", {}},
        {171, "showBannerAdJNI", {}},
        {171, "hideMediumAdJNI", {}},
        {result - 1, "showIntersAdJNI", {}},
        {share + 1, "openShareScoreJNI", {score}},
        {share + 11, "openShareScoreJNI", {score}},
    };
    const std::vector<Call> calls = screenHostCalls(trace);
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].name, expected[i].name) << i;
        EXPECT_EQ(calls[i].frame, expected[i].frame) << calls[i].name;
        EXPECT_EQ(calls[i].args, expected[i].args) << calls[i].name;
    }
}

struct Played {
    long result = -1;  // the frame the result screen came
    bool newBest = false;
};

struct Vec {
    int x, y;
};

// A match with a first volley aimed at `aim`, then volleys low to the left until it ends,
// or until `until`; `after` is more script from then on, up to `end`.
Played play(TempDir& dir, const std::string& name, const std::string& settings, Vec aim,
            long until = 20000, const std::string& after = "", long end = 20000) {
    const std::string data = dir.path(name + "-data");
    std::filesystem::create_directories(data);
    writeFile(data + "/settings", settings);
    std::string s = "seed 7\n0 host-language 1\n" + tap(180, 240, 255) + tap(280, aim.x, aim.y);
    for (int f = 680; f + 1 < until; f += 400) s += tap(f, 5, 200);
    s += after + std::to_string(end) + " end\n";
    writeFile(dir.path(name + ".qzs"), s);
    RunResult r =
        runProgram(kGame, {"--headless", "--data-dir", data, "--script", dir.path(name + ".qzs"),
                           "--trace", dir.path(name + ".jsonl")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Played p;
    for (const Json& e : readTrace(dir.path(name + ".jsonl"))) {
        if (e["type"].str() == "scene" && e["name"].str() == "Scene_Result" && p.result < 0)
            p.result = static_cast<long>(e["frame"].num());
        if (e["type"].str() == "store" && e["key"].str() == "QBHighScore") p.newBest = true;
    }
    return p;
}

}  // namespace

// The fifth result in a row with a new best score opens the review prompt (the count of
// four before it stored, as if four retries had come first); its review button is the one
// place the store's page is asked for.
TEST(ScreensReplay, TheReviewButtonAsksTheHostForTheStorePage) {
    TempDir dir;
    const std::string streak = "settings 1\nQBstageCount=int:4\nend\n";
    // A first volley that scores, so that the match ends on a new best score.
    Played found;
    Vec aim{};
    for (Vec a : {Vec{280, 700}, Vec{240, 700}, Vec{200, 700}, Vec{160, 700}, Vec{320, 700},
                  Vec{100, 700}, Vec{380, 700}, Vec{240, 600}, Vec{120, 500}, Vec{360, 500}}) {
        found = play(dir, "probe", streak, a);
        std::filesystem::remove_all(dir.path("probe-data"));
        if (found.result > 0 && found.newBest) {
            aim = a;
            break;
        }
    }
    ASSERT_TRUE(found.result > 0 && found.newBest) << "no aim scored a goal";

    // The prompt comes with the buttons, 1.5 s after the result; then its review button.
    const long press = found.result + 120;
    const Played again = play(dir, "review", streak, aim, found.result,
                              tap(static_cast<int>(press), 240, 265), press + 20);
    ASSERT_EQ(again.result, found.result);
    const auto trace = readTrace(dir.path("review.jsonl"));
    std::vector<std::string> after;
    for (const Json& e : trace) {
        if (e["frame"].num() < found.result) continue;
        const std::string& type = e["type"].str();
        if (type == "scene") after.push_back("scene " + e["name"].str());
        if (type == "host") after.push_back("host " + e["call"].str());
        if (type == "store") after.push_back("store " + e["key"].str());
        if (type == "sound") after.push_back("sound " + e["file"].str());
    }
    EXPECT_EQ(after, (std::vector<std::string>{"scene Scene_Result", "store QBreviewShown",
                                               "store QBstageCount", "scene Scene_Review",
                                               "host gotoReviewJNI", "scene Scene_Result"}));
    long reviewCall = -1;
    for (const Json& e : eventsOf(trace, "host"))
        if (e["call"].str() == "gotoReviewJNI") reviewCall = static_cast<long>(e["frame"].num());
    EXPECT_EQ(reviewCall, press + 1) << "on the release of the press";
}
