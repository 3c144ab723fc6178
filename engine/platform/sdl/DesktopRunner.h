#pragma once

#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/platform/PlatformOptions.h"

namespace engine {

class Engine;

// Runs the game in a real SDL2 window until it ends or the window is closed; returns the
// process's exit code. `onEngineReady` is called once the engine exists, before the
// application launches (the recorder and the trace attach there).
// The per-user data folder a window run keeps its settings in without --data-dir (SDL makes
// it if need be); empty, with the reason on stderr, when there is none.
std::string desktopDataFolder();

int runDesktop(const PlatformOptions& options, const AppRegistration& app,
               const std::function<void(Engine&)>& onEngineReady);

}  // namespace engine
