#include "engine/platform/PlatformMain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/director/Engine.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DataFolderFiles.h"
#include "engine/platform/DesignSizeCheck.h"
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

// What a path names, as far as can be told before anything is written: the file itself when
// it exists (so another spelling, a symbolic or a hard link is the same), else its place.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string place;

    explicit FileIdentity(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            exists = true;
            device = st.st_dev;
            inode = st.st_ino;
            return;
        }
        std::error_code ec;
        std::filesystem::path whole = std::filesystem::absolute(path, ec).lexically_normal();
        std::filesystem::path p = std::filesystem::weakly_canonical(whole, ec);
        place = ec ? whole.string() : p.string();
    }
    bool operator==(const FileIdentity& o) const {
        if (exists != o.exists) return false;
        return exists ? device == o.device && inode == o.inode : place == o.place;
    }
};

// Two options naming one file would have the run overwrite its own input or output.
std::string sameFileError(const PlatformOptions& o) {
    // What each option is called in a message, and the file it names.
    std::vector<std::pair<std::string, std::string>> files;
    if (!o.dataDir.empty())
        files.emplace_back("the settings file in --data-dir " + o.dataDir, o.dataDir + "/settings");
    if (!o.scriptFile.empty()) files.emplace_back("--script " + o.scriptFile, o.scriptFile);
    if (!o.traceFile.empty()) files.emplace_back("--trace " + o.traceFile, o.traceFile);
    if (!o.recordFile.empty()) files.emplace_back("--record " + o.recordFile, o.recordFile);
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (FileIdentity(files[i].second) == FileIdentity(files[j].second))
                return files[j].first + ": the same file as " + files[i].first +
                       "; each needs a file of its own";
    return {};
}

// The data folder's own files (the settings, their lock, temporary files and damaged copies)
// are no place for a trace or a recording: the next start would read one as the settings.
std::string ownFileError(const PlatformOptions& o) {
    std::string folder = o.dataDir;
    if (folder.empty() && !o.headless && (!o.traceFile.empty() || !o.recordFile.empty()))
        folder = desktopDataFolder();
    if (folder.empty()) return {};  // headless with no folder: the settings stay in memory
    for (const auto& [option, file] :
         {std::pair{"--trace", o.traceFile}, {"--record", o.recordFile}})
        if (!file.empty())
            if (std::string why = DataFolderFiles::refusal(option, file, folder, "settings");
                !why.empty())
                return why;
    return {};
}

// Whether the data folder is there or can be made, without making it yet: a later check
// may still refuse the command line, and then nothing must be left behind.
std::string dataDirError(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec).lexically_normal();
    if (ec) return "--data-dir " + dir + ": cannot use it as the data folder: " + ec.message();
    if (fs::exists(p, ec)) {
        if (fs::is_directory(p, ec)) return {};
        return "--data-dir " + dir + ": cannot use it as the data folder: not a folder";
    }
    for (fs::path up = p.parent_path();; up = up.parent_path()) {
        if (fs::exists(up, ec)) {
            if (!fs::is_directory(up, ec))
                return "--data-dir " + dir + ": cannot use it as the data folder: " + up.string() +
                       " is not a folder";
            if (::access(up.c_str(), W_OK | X_OK) != 0)
                return "--data-dir " + dir +
                       ": cannot use it as the data folder: cannot create it in " + up.string();
            return {};
        }
        if (up == up.parent_path()) return {};
    }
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
    // Every check first; only then is anything created or written.
    if (!designSizeStated(app)) return 1;
    std::optional<ReplayScript> script;
    if (!options.scriptFile.empty() && !options.headless)
        return badInput("--script runs only with --headless");
    if (std::string clash = sameFileError(options); !clash.empty()) return badInput(clash);
    if (std::string clash = ownFileError(options); !clash.empty()) return badInput(clash);
    if (!options.scriptFile.empty()) {
        std::string error;
        script = ReplayScript::load(options.scriptFile, error);
        if (!script) return badInput(error);
    }
    if (!options.dataDir.empty())
        if (std::string why = dataDirError(options.dataDir); !why.empty()) return badInput(why);
    if (!options.seed) options.seed = script && script->seed() ? *script->seed() : seedFromTime();

    std::string error;
    std::unique_ptr<Trace> trace;
    std::unique_ptr<Recorder> recorder;
    // Nothing ran, so nothing is left behind, and a file that was there is as it was.
    auto refuse = [&](const std::string& message) {
        if (trace) trace->discard();
        if (recorder) recorder->discard();
        return badInput(message);
    };
    if (!options.traceFile.empty() && !(trace = Trace::open(options.traceFile, app, error)))
        return refuse(error);
    if (!options.recordFile.empty() && !(recorder = Recorder::open(options.recordFile, error)))
        return refuse(error);
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        if (ec || !std::filesystem::is_directory(options.dataDir))
            return refuse("--data-dir " + options.dataDir + ": cannot use it as the data folder: " +
                          (ec ? ec.message() : std::string("not a folder")));
    }
    // Only now, with every check passed, are the outputs emptied for this run.
    if (trace)
        if (std::string why = trace->start(); !why.empty()) return refuse(why);
    if (recorder)
        if (std::string why = recorder->start(); !why.empty()) return refuse(why);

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
