#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/director/Engine.h"
#include "engine/platform/PlatformMain.h"
#include "tests/replay/ProbeApp.h"
#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kProbe = QZ_PROBE;
constexpr uint64_t kMenuFrame = probe::kSplashFrames + 30 + 1;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A live session in this process: input arrives through the engine's queue between frames,
// as the window backend delivers it, at coordinates no script would choose. Its recording,
// replayed by the binary, must give the same trace byte for byte.
TEST(Recorder, ALiveSessionReplaysToTheSameTrace) {
    TempDir dir;
    engine::PlatformOptions live;
    live.headless = true;
    live.recordFile = dir.path("live.qzs");
    live.traceFile = dir.path("live.jsonl");
    live.frames = kMenuFrame + 40;  // no seed: it comes from the clock and must be recorded
    auto feed = [](engine::Engine& e, uint64_t frame) {
        using engine::TouchPhase;
        const uint64_t f = frame - kMenuFrame;
        if (f == 3) e.queueTouch(TouchPhase::Began, {0, {240.1234567f, 399.98765f}});
        if (f == 4) e.queueTouch(TouchPhase::Moved, {0, {241.0000001f, 401.3f}});
        if (f == 5) e.queueTouch(TouchPhase::Ended, {0, {241.0000001f, 401.3f}});
        if (f == 9) {
            // A finger's id is whatever the device gave it.
            e.queueTouch(TouchPhase::Began, {-7, {1.0f / 3, 799.999f}});
            e.queueTouch(TouchPhase::Moved, {-7, {2.0f / 3, 0.001f}});
            e.queueTouch(TouchPhase::Cancelled, {-7, {2.0f / 3, 0.001f}});
        }
        if (frame == 20) e.queueTouch(TouchPhase::Began, {1, {5, 5}});  // lost in no listener
    };
    ASSERT_EQ(engine::runPlatform(live, probe::registration(), feed), 0);

    const std::string recording = readFile(dir.path("live.qzs"));
    auto lines = linesOf(recording);
    ASSERT_GE(lines.size(), 3u) << recording;
    EXPECT_EQ(lines.front().rfind("seed ", 0), 0u) << recording;
    EXPECT_EQ(lines.back(), std::to_string(kMenuFrame + 39) + " end");

    RunResult r = runProgram(kProbe, {"--headless", "--script", dir.path("live.qzs"), "--trace",
                                      dir.path("replay.jsonl")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string liveTrace = readFile(dir.path("live.jsonl"));
    EXPECT_NE(liveTrace.find("\"text\":\"pressed 1 draw "), std::string::npos) << liveTrace;
    EXPECT_NE(liveTrace.find("\"text\":\"field -7 0.333333343 799.999023\""), std::string::npos)
        << liveTrace;
    EXPECT_EQ(readFile(dir.path("replay.jsonl")), liveTrace);
}

// A scripted run that records: host events and trips to the background are recorded on
// their way to the game, so the recording replays to the same trace as the script did.
TEST(Recorder, ARecordedReplayReplaysToTheSameTrace) {
    TempDir dir;
    writeFile(dir.path("s.qzs"),
              "seed 31\n2 host-language 4\n5 background\n9 host-phone 1\n"
              "40 foreground\n41 host-login 0\n" +
                  std::to_string(kMenuFrame + 40) + " touch-begin 0 240 400\n" +
                  std::to_string(kMenuFrame + 41) + " touch-end 0 240 400\n" +
                  std::to_string(kMenuFrame + 42) + " key-release back\n");
    RunResult first = runProgram(kProbe, {"--headless", "--script", dir.path("s.qzs"), "--trace",
                                          dir.path("a.jsonl"), "--record", dir.path("rec.qzs")});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string recording = readFile(dir.path("rec.qzs"));
    for (const char* expected : {"seed 31\n", "2 host-language 4\n", "5 background\n",
                                 "9 host-phone 1\n", "40 foreground\n", "41 host-login 0\n"})
        EXPECT_NE(recording.find(expected), std::string::npos) << expected << " in " << recording;

    RunResult second = runProgram(
        kProbe, {"--headless", "--script", dir.path("rec.qzs"), "--trace", dir.path("b.jsonl")});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string trace = readFile(dir.path("a.jsonl"));
    EXPECT_NE(trace.find("\"type\":\"sound\""), std::string::npos);
    EXPECT_EQ(readFile(dir.path("b.jsonl")), trace);
}

}  // namespace
