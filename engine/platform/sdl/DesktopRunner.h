#pragma once

#include <functional>

#include "engine/core/Application.h"
#include "engine/platform/PlatformOptions.h"

namespace engine {

class Engine;

// Runs the game in a real SDL2 window until it ends or the window is closed; returns the
// process's exit code. `onEngineReady` is called once the engine exists, before the
// application launches (the recorder and the trace attach there).
int runDesktop(const PlatformOptions& options, const AppRegistration& app,
               const std::function<void(Engine&)>& onEngineReady);

}  // namespace engine
