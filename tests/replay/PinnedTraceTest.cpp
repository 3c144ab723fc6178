// The long match's trace against a digest pinned here: a run of one build checks itself
// against every build before it, not only against a second run of itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kGame = QZ_GAME;
const std::string kScript = QZ_SOURCE_DIR "/tests/replay/fixtures/long-match.qzs";

// The digest of the trace the long match writes. A change that alters the trace (a rule, a
// physics step, a dump field) updates this pin in the same commit and says there why the
// trace changed; an optimisation or a refactor never does.
constexpr uint64_t kPinnedDigest = 0x203a7f7df5658382ull;
constexpr int kDumpEvery = 25;

// FNV-1a over the trace's bytes: small, and the same on every machine.
uint64_t digestOf(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// The fixture's commands with a dump every kDumpEvery frames up to its end, each after the
// frame's own commands.
std::string withDumps(const std::string& script) {
    std::vector<std::pair<long, std::string>> lines;
    std::istringstream in(script);
    long last = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const long frame = line.rfind("seed ", 0) == 0 ? -1 : std::stol(line);
        last = std::max(last, frame);
        lines.emplace_back(frame, line);
    }
    for (long f = kDumpEvery; f < last; f += kDumpEvery)
        lines.emplace_back(f, std::to_string(f) + " dump");
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& l : lines) out += l.second + "\n";
    return out;
}

std::string hex(uint64_t v) {
    char s[19];
    std::snprintf(s, sizeof s, "0x%016" PRIx64, v);
    return s;
}

TEST(PinnedTrace, TheLongMatchWritesThePinnedTrace) {
    TempDir dir;
    writeFile(dir.path("s.qzs"), withDumps(readFile(kScript)));
    RunResult r = runProgram(kGame, {"--headless", "--data-dir", dir.path("data"), "--script",
                                     dir.path("s.qzs"), "--trace", dir.path("t.jsonl")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bytes = readFile(dir.path("t.jsonl"));
    const std::vector<Json> trace = readTrace(dir.path("t.jsonl"));

    // What the script is for, so that an edit of it cannot quietly leave a part out.
    std::vector<std::string> scenes;
    for (const Json& e : eventsOf(trace, "scene")) scenes.push_back(e["name"].str());
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"Scene_First", "Scene_Title", "Scene_Game", "Scene_Pause",
                                        "Scene_Game", "Scene_Result", "Scene_Game"}));
    std::map<std::string, int> sounds;
    for (const Json& e : eventsOf(trace, "sound")) ++sounds[e["file"].str()];
    EXPECT_GE(sounds["s_crowdgoal.wav"], 10) << "goals";
    EXPECT_GT(sounds["s_nethit.wav"], 0) << "glue blocks hit";
    EXPECT_GT(sounds["s_grayhit.wav"], 0) << "gray blocks hit";
    EXPECT_GT(sounds["s_getball.wav"], 0) << "ball items taken";
    EXPECT_EQ(sounds["s_gameset.wav"], 1) << "a match played to its end";
    double stage = 0;
    for (const Json& d : eventsOf(trace, "dump")) stage = std::max(stage, d["data"]["stage"].num());
    EXPECT_GE(stage, 12);
    EXPECT_EQ(eventsOf(trace, "dump").size(), 255u);

    EXPECT_EQ(hex(digestOf(bytes)), hex(kPinnedDigest))
        << "the long match's trace changed (" << bytes.size() << " bytes)";
}

}  // namespace
