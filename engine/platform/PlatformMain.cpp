#include "engine/platform/PlatformMain.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "engine/director/Engine.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/ReplayScript.h"
#include "engine/platform/Trace.h"
#include "engine/platform/sdl/DesktopRunner.h"

namespace engine {

namespace {

constexpr int kBadInput = 2;

int badInput(const std::string& message) {
    std::fprintf(stderr, "quobalt: %s\n", message.c_str());
    return kBadInput;
}

// The one use of the wall clock: a session given no seed still gets a fresh game.
uint64_t seedFromTime() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

int runInWindow(const PlatformOptions& options, const AppRegistration& app, Trace* trace,
                Recorder* recorder) {
    // A live session's timeline is the engine's own frame count.
    auto clock = [] { return Engine::current() ? Engine::current()->frameIndex() : 0; };
    return runDesktop(options, app, [&](Engine& engine) {
        if (trace) trace->attach(engine, clock);
        if (recorder) recorder->attach(engine, clock);
        if (app.seed) app.seed(static_cast<unsigned long>(options.seed.value_or(0)));
    });
}

}  // namespace

int platformMain(int argc, char** argv) {
    CommandLine::Result parsed = CommandLine::parse(argc, argv);
    switch (parsed.outcome) {
        case CommandLine::Outcome::Help:
            std::fputs(CommandLine::usage(), stdout);
            return 0;
        case CommandLine::Outcome::Error:
            std::fprintf(stderr, "quobalt: %s\n%s", parsed.error.c_str(), CommandLine::usage());
            return kBadInput;
        case CommandLine::Outcome::Run:
            break;
    }
    return runPlatform(std::move(parsed.options), applicationRegistration());
}

int runPlatform(PlatformOptions options, const AppRegistration& app,
                HeadlessRunner::FrameHook hook) {
    std::optional<ReplayScript> script;
    if (!options.scriptFile.empty()) {
        if (!options.headless) return badInput("--script runs only with --headless");
        std::string error;
        script = ReplayScript::load(options.scriptFile, error);
        if (!script) return badInput(error);
    }
    if (!options.seed) options.seed = script && script->seed() ? *script->seed() : seedFromTime();

    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        if (ec || !std::filesystem::is_directory(options.dataDir))
            return badInput(options.dataDir + ": cannot use it as the data folder: " +
                            (ec ? ec.message() : std::string("not a folder")));
    }

    std::string error;
    std::unique_ptr<Trace> trace;
    if (!options.traceFile.empty() && !(trace = Trace::open(options.traceFile, app, error)))
        return badInput(error);
    std::unique_ptr<Recorder> recorder;
    if (!options.recordFile.empty() && !(recorder = Recorder::open(options.recordFile, error))) {
        // Nothing ran, so nothing is left behind.
        if (trace) {
            trace.reset();
            std::remove(options.traceFile.c_str());
        }
        return badInput(error);
    }

    AppRegistration registration = app;
    if (recorder) {
        recorder->writeSeed(*options.seed);
        registration = recorder->wrap(app);
    }

    int code = 0;
    if (options.headless) {
        HeadlessRunner runner(options, registration);
        runner.setScript(script ? &*script : nullptr);
        runner.setTrace(trace.get());
        runner.setRecorder(recorder.get());
        runner.setFrameHook(std::move(hook));
        code = runner.run();
    } else {
        code = runInWindow(options, registration, trace.get(), recorder.get());
    }

    if (recorder && !recorder->finish()) {
        std::fprintf(stderr, "quobalt: %s: could not write the whole recording\n",
                     options.recordFile.c_str());
        code = code ? code : 1;
    }
    if (trace) {
        trace->detach();
        if (!trace->close()) {
            std::fprintf(stderr, "quobalt: %s: could not write the whole trace\n",
                         options.traceFile.c_str());
            code = code ? code : 1;
        }
    }
    return code;
}

}  // namespace engine
