#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "tests/replay/ProbeApp.h"
#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kProbe = QZ_PROBE;

struct Replayed {
    RunResult result;
    std::vector<Json> trace;
    std::string raw;
};

// Replays `script` headless through the probe with a trace, plus any further options.
Replayed replay(const TempDir& dir, const std::string& script,
                std::vector<std::string> extra = {}) {
    writeFile(dir.path("s.qzs"), script);
    std::vector<std::string> args = {"--headless", "--script", dir.path("s.qzs"), "--trace",
                                     dir.path("t.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    Replayed run;
    run.result = runProgram(kProbe, args);
    run.raw = readFile(dir.path("t.jsonl"));
    run.trace = readTrace(dir.path("t.jsonl"));
    return run;
}

std::vector<std::pair<long, std::string>> scenes(const std::vector<Json>& trace) {
    std::vector<std::pair<long, std::string>> out;
    for (const Json& e : eventsOf(trace, "scene"))
        out.emplace_back(static_cast<long>(e["frame"].num()), e["name"].str());
    return out;
}

std::vector<std::pair<long, std::string>> logs(const std::vector<Json>& trace) {
    std::vector<std::pair<long, std::string>> out;
    for (const Json& e : eventsOf(trace, "log"))
        out.emplace_back(static_cast<long>(e["frame"].num()), e["text"].str());
    return out;
}

// The splash runs its 30 frames, then the 0.5 s tile fade, then the menu becomes running.
constexpr long kMenuFrame = probe::kSplashFrames + 30 + 1;

TEST(Trace, LaunchShowsTheSplashAtFrameZeroThenTheMenuAfterItsFade) {
    TempDir dir;
    Replayed run = replay(dir, "100 end\n");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    using Scenes = std::vector<std::pair<long, std::string>>;
    EXPECT_EQ(scenes(run.trace), (Scenes{{0, "ProbeSplash"}, {kMenuFrame, "ProbeMenu"}}));
    // The store write of the splash's creation happened while launching: frame 0.
    auto stores = eventsOf(run.trace, "store");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(run.raw.substr(0, run.raw.find('\n')),
              "{\"frame\":0,\"type\":\"store\",\"key\":\"probeLaunched\",\"value\":true}");
}

TEST(Trace, ATouchOnTheButtonClicksStoresAndLogs_OneBesideItReachesTheField) {
    TempDir dir;
    const std::string f = std::to_string(kMenuFrame + 5);
    const std::string g = std::to_string(kMenuFrame + 9);
    Replayed run = replay(dir,
                          f + " touch-begin 0 240 400\n" + f + " touch-move 0 250 410\n" +
                              std::to_string(kMenuFrame + 6) + " touch-end 0 250 410\n" + g +
                              " touch-begin 1 20.25 700.125\n" + g +
                              " touch-end 1 20.25 700.125\n" + g + " dump\n",
                          {"--seed", "77"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

    auto sounds = eventsOf(run.trace, "sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["frame"].num(), kMenuFrame + 6);
    EXPECT_EQ(sounds[0]["file"].str(), "s_click.wav");

    auto stores = eventsOf(run.trace, "store");
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[1]["key"].str(), "probePresses");
    EXPECT_EQ(stores[1]["value"].num(), 1);  // a number, not the text "1"

    auto lines = logs(run.trace);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, kMenuFrame + 6);
    EXPECT_EQ(lines[0].second.rfind("pressed 1 draw ", 0), 0u) << lines[0].second;
    // The menu claimed the first touch, so only the second reached the field listener.
    EXPECT_EQ(lines[1], (std::pair<long, std::string>{kMenuFrame + 9, "field 1 20.25 700.125"}));
    auto dumps = eventsOf(run.trace, "dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["data"]["presses"].num(), 1);
    // Nodes with a body show its velocity; others show none.
    const Json& menuLayer = dumps[0]["nodes"].arr().at(0);
    EXPECT_EQ(menuLayer["kind"].str(), "ProbeMenu");
    int withBody = 0;
    for (const Json& node : menuLayer["children"].arr()) {
        if (node["tag"].num() == 43) {
            ++withBody;
            EXPECT_EQ(node["vx"].num(), 30);
            EXPECT_EQ(node["vy"].num(), -12.5);
            EXPECT_GT(node["x"].num(), 60);  // it has been moving since the menu arrived
        } else {
            EXPECT_FALSE(node.has("vx")) << node["kind"].str();
        }
    }
    EXPECT_EQ(withBody, 1);
}

TEST(Trace, HostEventsReachTheGameAndItsHostCallsAreListedWithTheirArguments) {
    TempDir dir;
    Replayed run = replay(dir, "3 host-language 11\n3 host-phone 1\n4 host-login 1\n4 dump\n");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    using Logs = std::vector<std::pair<long, std::string>>;
    EXPECT_EQ(logs(run.trace),
              (Logs{{3, "host language 11"}, {3, "host phone 1"}, {4, "host login 1"}}));
    // The exact line: strings escaped, integers and booleans as JSON numbers and booleans.
    EXPECT_NE(run.raw.find("{\"frame\":4,\"type\":\"host\",\"call\":\"probeSignedIn\",\"args\":"
                           "[1,true,\"caf\xC3\xA9 \\\"ok\\\"\\t\\u0001\"]}\n"),
              std::string::npos)
        << run.raw;
    auto dump = eventsOf(run.trace, "dump").at(0);
    EXPECT_EQ(dump["data"]["language"].num(), 11);
    EXPECT_TRUE(dump["data"]["phoneCalled"].boolean());
    EXPECT_TRUE(dump["data"]["loggedIn"].boolean());
}

TEST(Trace, ADumpShowsTheSceneTheStackTheDataAndEveryNodesFields) {
    TempDir dir;
    Replayed run = replay(dir, "2 dump\n", {"--seed", "4242"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    auto dumps = eventsOf(run.trace, "dump");
    ASSERT_EQ(dumps.size(), 1u);
    const Json& d = dumps[0];
    EXPECT_EQ(d["frame"].num(), 2);
    EXPECT_EQ(d["scene"].str(), "ProbeSplash");
    EXPECT_EQ(d["stack"].num(), 1);
    EXPECT_EQ(d["data"]["seed"].num(), 4242);
    EXPECT_EQ(d["data"]["name"].str(), "probe \"one\"\n");

    ASSERT_EQ(d["nodes"].arr().size(), 1u);
    const Json& layer = d["nodes"].arr()[0];
    EXPECT_EQ(layer["kind"].str(), "ProbeSplash");
    const auto& kids = layer["children"].arr();
    ASSERT_EQ(kids.size(), 4u);
    // Walked in order of z: the hidden node (z -1) before the sprite (z 2).
    const Json& hidden = kids[0];
    EXPECT_EQ(hidden["kind"].str(), "Node");
    EXPECT_EQ(hidden["tag"].num(), 7);
    EXPECT_EQ(hidden["z"].num(), -1);
    EXPECT_FALSE(hidden["visible"].boolean());
    EXPECT_EQ(hidden["scaleX"].num(), 0.25);
    EXPECT_EQ(hidden["scaleY"].num(), 2);
    EXPECT_FALSE(hidden.has("hitPoints"));
    EXPECT_FALSE(hidden.has("text"));
    const Json& title = kids[2];
    EXPECT_EQ(title["kind"].str(), "Label");
    EXPECT_EQ(title["text"].str(), "Probe \"1\"");
    EXPECT_FALSE(title.has("frame"));
    const Json& badge = kids[3];
    EXPECT_EQ(badge["kind"].str(), "Sprite");
    EXPECT_EQ(badge["frame"].str(), "yellow.png");
    // The exact text of the sprite: reals rounded to 1e-3, -0.0001 printed as 0, the game's
    // own field added before the children.
    EXPECT_NE(run.raw.find("{\"kind\":\"Sprite\",\"tag\":42,\"z\":2,\"x\":120.5,\"y\":33.333,"
                           "\"rotation\":0,\"scaleX\":1,\"scaleY\":1,\"opacity\":128,"
                           "\"visible\":true,\"hitPoints\":3,\"children\":[]}"),
              std::string::npos)
        << run.raw;
}

TEST(Trace, BackgroundFreezesTheTimelineUntilForeground) {
    TempDir dir;
    Replayed run = replay(dir, "10 background\n70 foreground\n150 end\n");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    using Logs = std::vector<std::pair<long, std::string>>;
    EXPECT_EQ(logs(run.trace), (Logs{{10, "background"}, {70, "foreground"}}));
    // 60 frames spent in the background: the menu arrives 60 frames later.
    ASSERT_EQ(scenes(run.trace).size(), 2u);
    EXPECT_EQ(scenes(run.trace)[1].first, kMenuFrame + 60);
}

TEST(Trace, TheSameSeedAndScriptGiveByteIdenticalTraces_AnotherSeedDoesNot) {
    const std::string script = "seed 5\n" + std::to_string(kMenuFrame + 1) +
                               " touch-begin 0 240 400\n" + std::to_string(kMenuFrame + 2) +
                               " touch-end 0 240 400\n" + std::to_string(kMenuFrame + 2) +
                               " dump\n";
    TempDir a, b, c, d;
    Replayed first = replay(a, script);
    Replayed second = replay(b, script);
    Replayed seededOnLine = replay(c, script, {"--seed", "6"});
    Replayed sixInScript = replay(d, "seed 6\n" + script.substr(script.find('\n') + 1));
    ASSERT_EQ(first.result.exitCode, 0) << first.result.err;
    EXPECT_FALSE(first.raw.empty());
    EXPECT_EQ(first.raw, second.raw);
    EXPECT_NE(first.raw, seededOnLine.raw);
    // --seed wins over the script's seed.
    EXPECT_EQ(seededOnLine.raw, sixInScript.raw);
    EXPECT_EQ(eventsOf(seededOnLine.trace, "dump").at(0)["data"]["seed"].num(), 6);
}

TEST(Trace, TheRunStopsWhenTheGameEndsOrAfterFrames) {
    TempDir dir;
    // The back key ends the probe: nothing after that frame runs, not even the later dump.
    // A second line on the same frame comes after the end: nothing hears it.
    const std::string backs = std::to_string(kMenuFrame + 2) + " key-release back\n";
    Replayed ended = replay(dir, backs + backs + "500 dump\n");
    ASSERT_EQ(ended.result.exitCode, 0) << ended.result.err;
    const auto endedLogs = logs(ended.trace);
    EXPECT_EQ(endedLogs.back(), (std::pair<long, std::string>{kMenuFrame + 2, "back"}));
    EXPECT_EQ(std::count_if(endedLogs.begin(), endedLogs.end(),
                            [](const auto& l) { return l.second == "back"; }),
              1);
    EXPECT_TRUE(eventsOf(ended.trace, "dump").empty());

    TempDir dir2;
    Replayed limited = replay(dir2, "5 dump\n500 dump\n", {"--frames", "40"});
    ASSERT_EQ(limited.result.exitCode, 0) << limited.result.err;
    ASSERT_EQ(eventsOf(limited.trace, "dump").size(), 1u);

    // With --frames longer than the script, the run goes on past the script's last line.
    TempDir dir3;
    Replayed longer = replay(dir3, "1 dump\n", {"--frames", "100"});
    ASSERT_EQ(longer.result.exitCode, 0) << longer.result.err;
    EXPECT_EQ(scenes(longer.trace).size(), 2u);
}

TEST(Trace, AScreenshotShowsTheFrame) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("shots"));
    writeFile(dir.path("s.qzs"), std::to_string(kMenuFrame + 1) + " screenshot shots/menu.png\n");
    RunResult r = runProgram(kProbe, {"--headless", "--script", "s.qzs"}, dir.path(""));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    auto image = engine::Image::load(dir.path("shots/menu.png"), &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 480);
    ASSERT_EQ(image->height, 800);
    // The button's centre (design y up, image rows down) is the button's colour.
    const uint8_t* centre =
        image->pixel(static_cast<int>(probe::kButtonX), 800 - static_cast<int>(probe::kButtonY));
    EXPECT_EQ(centre[0], probe::kButtonR);
    EXPECT_EQ(centre[1], probe::kButtonG);
    EXPECT_EQ(centre[2], probe::kButtonB);
    // Well outside it, the clear colour.
    const uint8_t* corner = image->pixel(10, 10);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 0);

    writeFile(dir.path("bad.qzs"), "1 screenshot no/such/dir.png\n");
    RunResult bad = runProgram(kProbe, {"--headless", "--script", "bad.qzs"}, dir.path(""));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("frame 1: cannot write the screenshot 'no/such/dir.png'"),
              std::string::npos)
        << bad.err;
}

// A script's screenshot never leaves the folder the replay runs in, whatever links that
// folder holds: no link is passed through or followed, and no file there is replaced.
TEST(Trace, ScreenshotsStayInsideTheReplaysFolder) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;
        const char* why;
    } cases[] = {
        {"esc/shot.png", "esc is a symbolic link, which a screenshot may not pass through"},
        {"shots/inner/shot.png",
         "shots/inner is a symbolic link, which a screenshot may not pass through"},
        {"dangling.png", "it is a symbolic link, which a screenshot never follows"},
        {"shots/linked.png", "it is a symbolic link, which a screenshot never follows"},
        {"taken.png", "the file is already there, and a screenshot never replaces one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir, outside;
        fs::create_directory(dir.path("shots"));
        fs::create_directory_symlink(outside.path(), dir.path("esc"));
        fs::create_directory_symlink(outside.path(), dir.path("shots/inner"));
        fs::create_symlink(outside.path("new.png"), dir.path("dangling.png"));
        writeFile(outside.path("old.png"), "someone else's");
        fs::create_symlink(outside.path("old.png"), dir.path("shots/linked.png"));
        writeFile(dir.path("taken.png"), "mine");
        writeFile(dir.path("s.qzs"), std::string("1 screenshot ") + c.file + "\n");
        RunResult r = runProgram(kProbe, {"--headless", "--script", "s.qzs"}, dir.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(std::string("frame 1: cannot write the screenshot '") + c.file +
                             "': " + c.why),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), {}), 1)
            << "something was written outside";
        EXPECT_EQ(readFile(outside.path("old.png")), "someone else's");
        EXPECT_EQ(readFile(dir.path("taken.png")), "mine");
    }
}

// A disk that fills up during a screenshot: exit 1, the file named, and no cut-off PNG left
// to pass for the frame. A file-size limit makes writes fail past it as a full disk does.
TEST(Trace, AScreenshotCutShortByAFullDiskFailsTheRun) {
    TempDir dir;
    writeFile(dir.path("s.qzs"), "1 screenshot shot.png\n");
    RunResult r = runProgram("/bin/sh",
                             {"-c", "ulimit -f 2 && trap '' XFSZ && exec \"$0\" \"$@\"", kProbe,
                              "--headless", "--script", "s.qzs"},
                             dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("frame 1: cannot write the screenshot 'shot.png': written "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the partial file was removed"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path("shot.png")));
}

}  // namespace
