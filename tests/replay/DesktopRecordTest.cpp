// A live session in a window (SDL's dummy video driver: a window in memory, fed with the
// events a player's mouse and keys would make), recorded, then replayed headless by the
// binary: the replay's trace must be the live session's, byte for byte.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/director/Engine.h"
#include "engine/platform/PlatformMain.h"
#include "tests/replay/ProbeApp.h"
#include "tests/replay/Program.h"
#include "tests/support/SdlEvents.h"

using namespace replay_test;
using namespace testing_support;

namespace {

const std::string kProbe = QZ_PROBE;

TEST(DesktopRecorder, AWindowSessionReplaysHeadlessToTheSameTrace) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    engine::PlatformOptions live;
    live.recordFile = dir.path("live.qzs");
    live.traceFile = dir.path("live.jsonl");
    // 540 x 1170 pixels over 480 x 800 points: clicks land on points no script would pick.
    live.windowWidth = 540;
    live.windowHeight = 1170;

    std::thread comeBack;
    uint64_t menuFrame = 0;
    probe::setFrameHook([&](uint64_t frame) {
        if (frame < static_cast<uint64_t>(probe::kSplashFrames) + 31) return;
        if (!menuFrame) menuFrame = frame;
        const uint64_t f = frame - menuFrame;
        // Fast-forward held over the clicks, and the right button too: the platform's own
        // keys, which neither reach the game nor its recording.
        if (f == 1) pushSdlEvent(sdlKey(SDL_KEYDOWN, SDLK_SPACE));
        if (f == 5) pushSdlEvent(sdlMouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
        if (f == 7) pushSdlEvent(sdlKey(SDL_KEYUP, SDLK_SPACE));
        if (f == 11) pushSdlEvent(sdlMouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT));
        if (f == 2) pushSdlEvent(sdlMouse(SDL_MOUSEBUTTONDOWN, 271, 589));  // on the button
        if (f == 3) pushSdlEvent(sdlMouse(SDL_MOUSEMOTION, 280, 597));
        if (f == 4) pushSdlEvent(sdlMouse(SDL_MOUSEBUTTONUP, 280, 597));
        if (f == 6) {
            pushSdlEvent(sdlWindow(SDL_WINDOWEVENT_MINIMIZED));
            comeBack = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                pushSdlEvent(sdlWindow(SDL_WINDOWEVENT_RESTORED));
            });
        }
        if (f == 8) pushSdlEvent(sdlMouse(SDL_MOUSEBUTTONDOWN, 37, 101));  // on the field
        if (f == 9) pushSdlEvent(sdlMouse(SDL_MOUSEMOTION, 41, 333));
        if (f == 10) pushSdlEvent(sdlMouse(SDL_MOUSEBUTTONUP, 41, 333));
        if (f == 12) pushSdlEvent(sdlKey(SDL_KEYUP, SDLK_ESCAPE));  // the probe ends on back
    });
    // The desktop stands in for the host's language report with the user's locale.
    ::setenv("LC_ALL", "fr_CA.UTF-8", 1);
    engine::AppRegistration app = probe::registration();
    std::vector<std::string> localesAsked;
    app.languageForLocale = [&](const std::string& locale) -> std::optional<int> {
        localesAsked.push_back(locale);
        return 3;
    };
    const int code = engine::runPlatform(live, app);
    ::unsetenv("LC_ALL");
    probe::setFrameHook({});
    if (comeBack.joinable()) comeBack.join();
    ASSERT_EQ(code, 0);

    EXPECT_EQ(localesAsked, std::vector<std::string>{"fr_CA.UTF-8"});
    const std::string recording = readFile(dir.path("live.qzs"));
    EXPECT_NE(recording.find("\n0 host-language 3\n"), std::string::npos) << recording;
    for (const char* expected : {"seed ", " touch-begin 0 ", " touch-move 0 ", " touch-end 0 ",
                                 " background\n", " foreground\n", " key-release back\n", " end\n"})
        EXPECT_NE(recording.find(expected), std::string::npos) << expected << " in\n" << recording;
    for (const char* unexpected : {"space", "button", "key-release other"})
        EXPECT_EQ(recording.find(unexpected), std::string::npos) << unexpected << " in\n"
                                                                 << recording;
    const std::string liveTrace = readFile(dir.path("live.jsonl"));
    EXPECT_NE(liveTrace.find("\"text\":\"pressed 1 draw "), std::string::npos) << liveTrace;
    EXPECT_NE(liveTrace.find("\"text\":\"field 0 "), std::string::npos) << liveTrace;
    EXPECT_NE(liveTrace.find("\"text\":\"back\""), std::string::npos) << liveTrace;

    RunResult r = runProgram(kProbe, {"--headless", "--script", dir.path("live.qzs"), "--trace",
                                      dir.path("replay.jsonl")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.path("replay.jsonl")), liveTrace) << "recording:\n" << recording;
}

}  // namespace

namespace {

// Headless runs are replays and tests: they must not depend on the machine's locale, so
// the locale is never asked and the language stays what the script says.
TEST(DesktopRecorder, AHeadlessRunDoesNotAskTheLocale) {
    ::setenv("LC_ALL", "fr_CA.UTF-8", 1);
    engine::AppRegistration app = probe::registration();
    int asked = 0;
    app.languageForLocale = [&](const std::string&) -> std::optional<int> {
        ++asked;
        return 3;
    };
    engine::PlatformOptions options;
    options.headless = true;
    options.frames = 5;
    const int code = engine::runPlatform(options, app);
    ::unsetenv("LC_ALL");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(asked, 0);
}

}  // namespace
