#pragma once

#include "engine/core/Application.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/platform/PlatformOptions.h"

namespace engine {

// The whole of main(): parses the command line and runs the registered game in a window or
// headless. Exit codes: 0 done, 1 the game or a window could not run, 2 a bad command line
// or script (nothing was run).
int platformMain(int argc, char** argv);

// Runs `app` as the options say; `hook` is handed to a headless run (tests drive input
// through it).
int runPlatform(PlatformOptions options, const AppRegistration& app,
                HeadlessRunner::FrameHook hook = {});

}  // namespace engine
