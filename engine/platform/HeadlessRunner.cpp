/*
 * Drives a whole game session from launch to teardown on a frame counter instead of a clock. Each
 * turn of the loop applies the script commands due at that frame, calls the hook, steps the engine
 * if it is animating, then writes the screenshots asked for. Trace and recorder read the same
 * counter through a shared clock function. Teardown follows a fixed order, and failures along the
 * way are gathered into the exit code.
 */
#include "engine/platform/HeadlessRunner.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/director/Engine.h"
#include "engine/platform/AssetFolder.h"
#include "engine/platform/DesignSizeCheck.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/ReplayScript.h"
#include "engine/platform/ScreenshotFile.h"
#include "engine/platform/Trace.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "engine/text/TextRasteriser.h"

namespace engine {

namespace {

using Kind = ScriptCommand::Kind;

// An empty path stands for settings held in memory, so a run without a data folder leaves none
// behind.
std::string storePathFor(const PlatformOptions& options) {
    return options.dataDir.empty() ? std::string() : options.dataDir + "/settings";
}

// The default covers TouchBegin; apply calls this for the four touch kinds alone.
TouchPhase phaseOf(Kind kind) {
    switch (kind) {
        case Kind::TouchMove:
            return TouchPhase::Moved;
        case Kind::TouchEnd:
            return TouchPhase::Ended;
        case Kind::TouchCancel:
            return TouchPhase::Cancelled;
        default:
            return TouchPhase::Began;
    }
}

}  // namespace

HeadlessRunner::HeadlessRunner(const PlatformOptions& options, const AppRegistration& app)
    : options_(options), app_(app) {}

// Touches and keys go into the engine's queue, while host events and background changes act at
// once. Screenshots and the end are only noted here, because both have to wait until the frame has
// been stepped.
void HeadlessRunner::apply(const ScriptCommand& c, Engine& engine, Application& application,
                           bool& endHere, std::vector<std::string>& screenshots) {
    switch (c.kind) {
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            engine.queueTouch(phaseOf(c.kind), Touch{c.touchId, c.location});
            break;
        case Kind::KeyReleaseBack:
            engine.queueKeyReleased(KeyCode::Back);
            break;
        case Kind::HostLanguage:
            if (app_.hostEvent) app_.hostEvent("language", c.value);
            break;
        case Kind::HostPhone:
            if (app_.hostEvent) app_.hostEvent("phone", c.value);
            break;
        case Kind::HostLogin:
            if (app_.hostEvent) app_.hostEvent("login", c.value);
            break;
        case Kind::Background:
            // With animation stopped, run steps no frames but goes on counting them and applying
            // commands, which is how a later Foreground command is reached.
            application.applicationDidEnterBackground();
            engine.director().stopAnimation();
            break;
        case Kind::Foreground:
            application.applicationWillEnterForeground();
            engine.director().startAnimation();
            break;
        case Kind::Dump:
            if (trace_) trace_->dump(engine);
            break;
        case Kind::Screenshot:
            screenshots.push_back(c.file);
            break;
        case Kind::End:
            endHere = true;
            break;
    }
}

int HeadlessRunner::run() {
    if (!designSizeStated(app_)) return 1;
    // The same seed goes to the engine's services and to the game, so both random sequences repeat
    // from run to run.
    const uint64_t seed = options_.seed.value_or(0);
    // A pixel a design point: screenshots and traces are the design area's own.
    const Size design = app_.designSize;
    // Rounded up so that a fractional design size still fits whole: 540.5 points get 541 pixels.
    auto engine = Engine::create(makeHeadlessServices(assetFolder(), storePathFor(options_), seed,
                                                      static_cast<int>(std::ceil(design.width)),
                                                      static_cast<int>(std::ceil(design.height))));
    uint64_t frame = 0;
    // Captures the counter by reference, so trace and recorder see the current frame; both are
    // detached before it goes out of scope.
    auto clock = [&frame] { return frame; };
    // Attached before the game is created, so what happens during launch falls under frame 0.
    if (trace_) trace_->attach(*engine, clock);
    if (recorder_) recorder_->attach(*engine, clock);

    if (app_.seed) app_.seed(static_cast<unsigned long>(seed));
    std::unique_ptr<Application> application =
        app_.createApplication ? app_.createApplication() : nullptr;
    int exitCode = 0;
    const bool started = application && application->applicationDidFinishLaunching();
    // A failed launch skips the loop but still goes through the teardown below.
    if (!started) {
        std::fprintf(stderr, "quobalt: the game could not start\n");
        exitCode = 1;
    }

    ReplayScript::Cursor next(script_);
    uint64_t lastFrame = 0;  // the last frame of the timeline that ran
    Director& director = engine->director();
    while (started) {
        // Tested before the frame runs: a limit of 3 runs frames 0, 1 and 2, and a limit of 0 runs
        // none.
        if (options_.frames && frame >= static_cast<uint64_t>(*options_.frames)) break;
        bool endHere = false;
        std::vector<std::string> screenshots;
        // Relies on commands sorted by frame. One whose frame had already passed would never
        // match, and would hold back those after it.
        for (; !next.atEnd() && next.current().frame == frame; next.advance())
            apply(next.current(), *engine, *application, endHere, screenshots);
        if (hook_) hook_(*engine, frame);

        // The engine is asked to draw only on frames with a screenshot, which keeps the others
        // fast.
        const bool draw = !screenshots.empty();
        if (director.isAnimating())
            engine->stepFrame(draw);
        else if (draw)
            director.draw(engine->renderer());  // a frozen game still shows its last picture
        if (draw) {
            // Read once and written to each file asked for at this frame.
            Image picture = engine->renderer().readPixels();
            for (const std::string& file : screenshots)
                if (std::string why = ScreenshotFile::write(picture, file); !why.empty()) {
                    std::fprintf(stderr,
                                 "quobalt: frame %llu: cannot write the screenshot '%s': %s\n",
                                 static_cast<unsigned long long>(frame), file.c_str(), why.c_str());
                    // A failed screenshot marks the run as failed but does not stop it.
                    exitCode = 1;
                }
        }
        lastFrame = frame;
        // A script without an end command finishes the run after the frame of its last command,
        // unless a frame limit was given, which then decides.
        const bool scriptDone = script_ && !options_.frames && next.atEnd();
        if (endHere || scriptDone || director.hasEnded()) break;
        ++frame;
    }

    // The game's own nonzero code replaces a 1 from a failed screenshot.
    if (director.exitCode() != 0) exitCode = director.exitCode();
    // The recorder lets go before the game is destroyed, the trace after it but while the engine
    // still exists.
    if (recorder_) recorder_->detach();
    application.reset();
    if (trace_) trace_->detach();
    engine.reset();
    // Needs the last frame that ran, not the counter, which is one further on when the frame limit
    // ended the loop.
    if (recorder_ && !recorder_->finish(lastFrame)) exitCode = 1;
    return exitCode;
}

}  // namespace engine
