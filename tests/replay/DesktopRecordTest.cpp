// A live session in a window (SDL's dummy video driver: a window in memory, fed with the
// events a player's mouse and keys would make), recorded, then replayed headless by the
// binary: the replay's trace must be the live session's, byte for byte.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/director/Engine.h"
#include "engine/platform/PlatformMain.h"
#include "tests/replay/ProbeApp.h"
#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kProbe = QZ_PROBE;

void push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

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
        if (f == 2) push(mouse(SDL_MOUSEBUTTONDOWN, 271, 589));  // on the button
        if (f == 3) push(mouse(SDL_MOUSEMOTION, 280, 597));
        if (f == 4) push(mouse(SDL_MOUSEBUTTONUP, 280, 597));
        if (f == 6) {
            push(window(SDL_WINDOWEVENT_MINIMIZED));
            comeBack = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                push(window(SDL_WINDOWEVENT_RESTORED));
            });
        }
        if (f == 8) push(mouse(SDL_MOUSEBUTTONDOWN, 37, 101));  // on the field
        if (f == 9) push(mouse(SDL_MOUSEMOTION, 41, 333));
        if (f == 10) push(mouse(SDL_MOUSEBUTTONUP, 41, 333));
        if (f == 12) {
            SDL_Event key{};
            key.type = SDL_KEYUP;
            key.key.keysym.sym = SDLK_ESCAPE;
            push(key);  // the probe ends on the back key
        }
    });
    const int code = engine::runPlatform(live, probe::registration());
    probe::setFrameHook({});
    if (comeBack.joinable()) comeBack.join();
    ASSERT_EQ(code, 0);

    const std::string recording = readFile(dir.path("live.qzs"));
    for (const char* expected : {"seed ", " touch-begin 0 ", " touch-move 0 ", " touch-end 0 ",
                                 " background\n", " foreground\n", " key-release back\n", " end\n"})
        EXPECT_NE(recording.find(expected), std::string::npos) << expected << " in\n" << recording;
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
