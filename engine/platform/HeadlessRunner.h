#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/PlatformOptions.h"

namespace engine {

class Engine;
class Recorder;
class ReplayScript;
struct ScriptCommand;
class Trace;

// Runs the game with no window and no audio device, each frame exactly 1/60 s of game time,
// as fast as the machine goes. The timeline counts frames from the end of launching: every
// frame the engine steps, and every frame spent in the background, when it steps none.
class HeadlessRunner {
  public:
    // Called on each frame after the script's commands and before the step (tests use it to
    // feed input through the engine's queue, as a window would).
    using FrameHook = std::function<void(Engine&, uint64_t frame)>;

    // `options.seed` must be set. The script, trace and recorder, when given, must outlive
    // the run.
    HeadlessRunner(const PlatformOptions& options, const AppRegistration& app);

    void setScript(const ReplayScript* script) { script_ = script; }
    void setTrace(Trace* trace) { trace_ = trace; }
    void setRecorder(Recorder* recorder) { recorder_ = recorder; }
    void setFrameHook(FrameHook hook) { hook_ = std::move(hook); }

    // The process's exit code: 0 when the run ended as asked, 1 when the game states no
    // design size or could not start, or a screenshot or trace could not be written.
    int run();

  private:
    // Applies one script command before its frame's step.
    void apply(const ScriptCommand& command, Engine& engine, Application& application,
               bool& endHere, std::vector<std::string>& screenshots);

    const PlatformOptions& options_;
    const AppRegistration& app_;
    const ReplayScript* script_ = nullptr;
    Trace* trace_ = nullptr;
    Recorder* recorder_ = nullptr;
    FrameHook hook_;
};

}  // namespace engine
