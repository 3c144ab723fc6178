/*
 * Runs the probe program with good and bad command lines and judges each run by its exit code, its
 * messages and the files it leaves behind. A refused command line exits with 2 and leaves no new
 * output, no new data folder and no change to files already there; the accepted runs exit with 0
 * and show that the checks do not refuse too much. The last test calls the engine's entry points
 * inside the test process instead, since it needs an altered registration, and expects 1. Tests
 * use a fresh TempDir for their files but share the process environment, which two of them change.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HeadlessRunner.h"
#include "engine/platform/PlatformMain.h"
#include "engine/platform/sdl/DesktopRunner.h"
#include "tests/replay/ProbeApp.h"
#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

// The QZ_PROBE macro names the program under test, so the build decides which binary these tests
// run.
const std::string kProbe = QZ_PROBE;

TEST(CommandLine, HelpPrintsTheUsageAndRunsNothing) {
    RunResult r = runProgram(kProbe, {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // Each option is looked for together with its value's name, as a part of the text: the layout
    // of the usage may change freely, the spelling of an option may not.
    for (const char* option :
         {"--headless", "--data-dir DIR", "--seed N", "--window WxH", "--fullscreen",
          "--script FILE", "--record FILE", "--trace FILE", "--frames N"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    // Help that was asked for goes to standard output; only refusals print the usage on standard
    // error.
    EXPECT_EQ(r.err, "");
}

// Each bad command line: exit 2, a message naming the problem, the usage, and nothing run
// (the trace named on the same line is never created).
TEST(CommandLine, BadOptionsAreRefusedBeforeAnythingRuns) {
    // Holds only the faulty part of a command line; the loop below adds the same good options
    // after it.
    struct Case {
        std::vector<std::string> args;
        // A part of what stderr must contain, not the whole line. The bare --script case relies on
        // this: --headless follows it once the rest is added, so the message may go on after
        // "expects a value".
        std::string message;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"extra"}, "unknown option 'extra'"},
        {{"--seed", "12ab"}, "--seed expects a non-negative integer, not '12ab'"},
        {{"--seed", "-3"}, "--seed expects a non-negative integer, not '-3'"},
        {{"--frames", "-1"}, "--frames expects a non-negative integer, not '-1'"},
        {{"--frames", "1.5"}, "--frames expects a non-negative integer, not '1.5'"},
        {{"--window", "540"},
         "--window expects WIDTHxHEIGHT in pixels, each from 1 to 16384, not '540'"},
        {{"--window", "0x800"},
         "--window expects WIDTHxHEIGHT in pixels, each from 1 to 16384, not '0x800'"},
        {{"--window", "16385x800"},
         "--window expects WIDTHxHEIGHT in pixels, each from 1 to 16384, not '16385x800'"},
        {{"--window", "540x99999999999"}, "not '540x99999999999'"},
        {{"--script"}, "option --script expects a value"},
        // A value-taking option never takes the next option as its value.
        {{"--record", "--fullscreen"},
         "option --record expects a value, not the option '--fullscreen'"},
        {{"--data-dir", "--seed", "3"},
         "option --data-dir expects a value, not the option '--seed'"},
        {{"--record", "-h"}, "option --record expects a value, not the option '-h'"},
        // A second value would silently win over the first.
        {{"--frames", "6"}, "option --frames is given twice"},
        {{"--trace", "other.jsonl"}, "option --trace is given twice"},
        {{"--headless"}, "option --headless is given twice"},
        {{"--seed", "1", "--seed", "1"}, "option --seed is given twice"},
        {{"--fullscreen", "--fullscreen"}, "option --fullscreen is given twice"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The case first, so that its fault is the first one met.
        std::vector<std::string> args = c.args;
        // These options alone would make a good run of five frames, so a refusal can only come
        // from the case. They also supply the second half of some repeats: {"--frames", "6"}
        // becomes --frames 6 --headless --frames 5 --trace t.jsonl, and the second --frames is the
        // one refused.
        for (std::string a : {"--headless", "--frames", "5", "--trace"}) args.push_back(a);
        args.push_back(dir.path("t.jsonl"));
        RunResult r = runProgram(kProbe, args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: quobalt"), std::string::npos) << c.message;
        EXPECT_FALSE(std::filesystem::exists(dir.path("t.jsonl"))) << c.message;
    }
}

// `--trace --headless` must not write a file named "--headless": each value-taking option,
// followed by another option, is refused, and the folder it runs in stays empty.
TEST(CommandLine, AnOptionIsNeverTakenAsTheValueOfAnother) {
    // For --frames the whole line is --frames --headless --frames 3. The missing value must be
    // what is reported, not the repeated option, so values are checked as the line is read from
    // left to right.
    for (const char* option :
         {"--data-dir", "--seed", "--window", "--script", "--record", "--trace", "--frames"}) {
        TempDir dir;
        // The third argument is the folder the probe runs in. A relative file name taken by
        // mistake from the next option would therefore turn up in dir, not in the folder of the
        // test itself.
        RunResult r = runProgram(kProbe, {option, "--headless", "--frames", "3"}, dir.path());
        EXPECT_EQ(r.exitCode, 2) << option;
        EXPECT_NE(r.err.find("option " + std::string(option) +
                             " expects a value, not the option '--headless'"),
                  std::string::npos)
            << r.err;
        // An empty folder rules out a stray file under whatever name, so no list of possible names
        // is needed.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << option;
    }
}

// Two options naming one file would have the run destroy its own script, or two outputs
// write over each other; another spelling, a symbolic link or a hard link is the same file.
TEST(CommandLine, TwoOptionsNamingOneFileAreRefused) {
    struct Case {
        // Paths are relative to the case's folder, where the loop makes s.qzs, sub, link.qzs and
        // hard.qzs. Neither out nor sub/settings exists there, so those two cases need paths that
        // compare equal before there is a file to look at.
        std::vector<std::string> args;
        // Which option is blamed does not follow the order on the command line: the hard link case
        // gives --trace first and --script second, and the message still complains of --trace
        // against --script.
        std::string message;
    } cases[] = {
        {{"--script", "s.qzs", "--trace", "s.qzs"},
         "--trace s.qzs: the same file as --script s.qzs"},
        {{"--script", "s.qzs", "--record", "./sub/../s.qzs"},
         "--record ./sub/../s.qzs: the same file as --script"},
        {{"--script", "s.qzs", "--trace", "link.qzs"},
         "--trace link.qzs: the same file as --script"},
        {{"--trace", "hard.qzs", "--script", "s.qzs"},
         "--trace hard.qzs: the same file as --script s.qzs"},
        {{"--trace", "out", "--record", "sub/../out"},
         "--record sub/../out: the same file as --trace out"},
        {{"--trace", "sub/settings", "--data-dir", "./sub"},
         "--trace sub/settings: the same file as the settings file in --data-dir ./sub"},
    };
    // A script the probe could really run, so that the shared file is the only reason to refuse
    // it. Its text is compared afterwards, because opening it as an output would have emptied it.
    const std::string script = "0 dump\n";
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.path("s.qzs"), script);
        std::filesystem::create_directory(dir.path("sub"));
        std::filesystem::create_symlink("s.qzs", dir.path("link.qzs"));
        // Tidying up the path or following links cannot reveal this one: hard.qzs is a plain name
        // of its own, and only the identity of the file on disk ties it to s.qzs.
        std::filesystem::create_hard_link(dir.path("s.qzs"), dir.path("hard.qzs"));
        std::vector<std::string> args = {"--headless", "--frames", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = runProgram(kProbe, args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(readFile(dir.path("s.qzs")), script) << c.message;
        EXPECT_FALSE(std::filesystem::exists(dir.path("out"))) << c.message;
        EXPECT_FALSE(std::filesystem::exists(dir.path("sub/settings"))) << c.message;
    }
}

// A trace or a recording written over one of the data folder's own files would be read as
// the settings next time (or break the folder's lock); however the path reaches it.
TEST(CommandLine, OutputsOnTheDataFoldersOwnFilesAreRefused) {
    // Compared after each run, the accepted ones included: three frames of the probe must not
    // alter stored settings either.
    const std::string settings = "settings 1\nQBHighScore=int:42\nend\n";
    struct Case {
        std::string option, path;
        // False for names that merely resemble the reserved ones, such as settings.jsonl, so that
        // a check on the prefix "settings." alone would fail here.
        bool refused;
    } cases[] = {
        {"--trace", "data/settings.tmp", true},
        {"--record", "data/settings.tmp", true},
        {"--trace", "data/settings.tmp.0123456789abcdef", true},
        {"--trace", "data/settings.lock", true},
        {"--record", "data/settings.bad", true},
        {"--trace", "data/settings.bad.7", true},
        {"--trace", "./other/../data/./settings.tmp", true},
        {"--trace", "dangling-link", true},
        {"--record", "link-to-link", true},
        {"--trace", "hard-link-to-lock", true},
        {"--trace", "data-link/settings.bad.2", true},
        {"--trace", "data/settings.jsonl", false},
        {"--record", "data/notes.qzs", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + c.path);
        TempDir dir;
        namespace fs = std::filesystem;
        fs::create_directory(dir.path("data"));
        fs::create_directory(dir.path("other"));
        writeFile(dir.path("data/settings"), settings);
        writeFile(dir.path("data/settings.lock"), "");
        // The target does not exist yet, so asking whether the link's file exists gives no.
        // Writing through the link would create data/settings.tmp all the same, which is why the
        // link itself has to be followed.
        fs::create_symlink("data/settings.tmp", dir.path("dangling-link"));
        // Two steps to the same place: link-to-link leads to dangling-link, which leads to
        // data/settings.tmp. Following a single link would stop at a name that looks harmless.
        fs::create_symlink("dangling-link", dir.path("link-to-link"));
        fs::create_hard_link(dir.path("data/settings.lock"), dir.path("hard-link-to-lock"));
        // Gives the whole folder a second name, so data-link/settings.bad.2 has to be recognised
        // by the folder it ends in, not by the text of --data-dir.
        fs::create_directory_symlink("data", dir.path("data-link"));
        RunResult r = runProgram(
            kProbe, {"--headless", "--frames", "3", "--data-dir", "data", c.option, c.path},
            dir.path());
        EXPECT_EQ(readFile(dir.path("data/settings")), settings);
        // An accepted path has no refusal message to look for, and its output may exist, so the
        // checks below do not apply.
        if (!c.refused) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(c.option + " " + c.path + ": that is "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("keeps for the settings"), std::string::npos) << r.err;
        // The hard link case would show here: writing to hard-link-to-lock puts its text into the
        // lock file.
        EXPECT_EQ(readFile(dir.path("data/settings.lock")), "");
        // The reserved names that the cases aim at and that the test did not create itself. The
        // lock is left out because it is there from the start.
        for (const char* name : {"settings.tmp", "settings.bad", "settings.bad.2", "settings.bad.7",
                                 "settings.tmp.0123456789abcdef"})
            EXPECT_FALSE(fs::exists(dir.path("data") + "/" + name)) << name;
    }
}

// A window run without --data-dir keeps its settings in the per-user folder; the same files
// there are refused, before any window opens.
TEST(CommandLine, OutputsOnThePerUserFoldersOwnFilesAreRefused) {
    TempDir home;
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned. Afterwards
    // `before` serves only to tell whether the variable was set at all.
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    // The folder the probe is expected to use inside XDG_DATA_HOME when no --data-dir is given.
    const std::string folder = home.path("quobalt");
    std::filesystem::create_directories(folder);
    writeFile(folder + "/settings", "settings 1\nend\n");
    // Neither --headless nor --data-dir is given, as the per-user folder is the default of a
    // window run alone.
    RunResult r = runProgram(kProbe, {"--trace", folder + "/settings.tmp"});
    // The path leaves the folder and comes back into it, so it has to be resolved before it is
    // compared.
    RunResult lock = runProgram(kProbe, {"--record", folder + "/../quobalt/settings.lock"});
    if (before)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("keeps for the settings"), std::string::npos) << r.err;
    EXPECT_EQ(lock.exitCode, 2) << lock.err;
    EXPECT_NE(lock.err.find("keeps for the settings"), std::string::npos) << lock.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/settings.tmp"));
    // The test made no lock file here, so this also shows that the refusal comes before the folder
    // is locked.
    EXPECT_FALSE(std::filesystem::exists(folder + "/settings.lock"));
    EXPECT_EQ(readFile(folder + "/settings"), "settings 1\nend\n");
}

TEST(CommandLine, UnwritableOutputsAreRefusedBeforeAnythingRuns) {
    TempDir dir;
    // The other output is good; it must not be left behind either.
    for (const char* option : {"--trace", "--record"}) {
        // Compared as a std::string because two const char* would compare addresses, not text.
        const bool badTrace = option == std::string("--trace");
        const std::string bad = dir.path("missing/folder/out");
        const std::string good = dir.path("good");
        // Each output takes its turn as the bad one. Whichever of the two is opened first, one of
        // the rounds has the good file opened before the bad one fails, and it must then be
        // removed again.
        RunResult r =
            runProgram(kProbe, {"--headless", "--frames", "5", "--trace", badTrace ? bad : good,
                                "--record", badTrace ? good : bad});
        EXPECT_EQ(r.exitCode, 2) << option;
        EXPECT_NE(r.err.find(bad + ": cannot write"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(good)) << option;
    }
    // A plain file where the data folder should be: it exists, but nothing can be kept inside it.
    writeFile(dir.path("file"), "x");
    RunResult r =
        runProgram(kProbe, {"--headless", "--frames", "5", "--data-dir", dir.path("file")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--data-dir " + dir.path("file") + ": cannot use it as the data folder"),
              std::string::npos)
        << r.err;

    // The data folder is made only once every other option has been checked.
    writeFile(dir.path("bad.qzs"), "0 nonsense\n");
    for (const std::vector<std::string>& rest :
         {std::vector<std::string>{"--trace", dir.path("missing/t.jsonl")},
          std::vector<std::string>{"--record", dir.path("missing/r.qzs")},
          std::vector<std::string>{"--script", dir.path("bad.qzs")}}) {
        // The same path in each round: no round may create it, so none can disturb the next.
        const std::string data = dir.path("data");
        std::vector<std::string> args = {"--headless", "--frames", "3", "--data-dir", data};
        args.insert(args.end(), rest.begin(), rest.end());
        RunResult refused = runProgram(kProbe, args);
        EXPECT_EQ(refused.exitCode, 2) << rest[0];
        EXPECT_FALSE(std::filesystem::exists(data)) << rest[0] << ": " << refused.err;
    }
    // Nor is it when it cannot be made.
    if (::geteuid() != 0) {
        // Root is left out above because permission bits do not stop it, and the folder would be
        // made after all.
        std::filesystem::create_directory(dir.path("locked"));
        // Read and execute without write: the folder can be entered, but nothing new can be made
        // in it.
        std::filesystem::permissions(dir.path("locked"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
        RunResult locked = runProgram(kProbe, {"--headless", "--frames", "3", "--trace",
                                               dir.path("t2"), "--data-dir", dir.path("locked/d")});
        EXPECT_EQ(locked.exitCode, 2);
        // The trace could be written, so only the failure of the data folder explains its absence.
        EXPECT_FALSE(std::filesystem::exists(dir.path("t2")));
        std::filesystem::permissions(dir.path("locked"), std::filesystem::perms::owner_all);
    }
}

// A run refused after its outputs were opened leaves a trace or recording that was already
// there exactly as it was: a mistyped command line must not cost yesterday's trace.
TEST(CommandLine, ARefusedRunLeavesTheOutputsThatWereThereAsTheyWere) {
    struct Case {
        const char* label;
        std::vector<std::string> args;  // in the folder holding old.jsonl and old.qzs
        const char* message;
    } cases[] = {
        {"the recording cannot be made",
         {"--trace", "old.jsonl", "--record", "missing/r.qzs"},
         "missing/r.qzs: cannot write the recording"},
        // /proc takes no new folder, not even from root, so this one is refused last.
        {"the data folder cannot be made",
         {"--trace", "old.jsonl", "--record", "old.qzs", "--data-dir", "/proc/qz-none/data"},
         "--data-dir /proc/qz-none/data: cannot use it as the data folder"},
        {"the data folder cannot be made, a new trace beside",
         {"--trace", "new.jsonl", "--record", "old.qzs", "--data-dir", "/proc/qz-none/data"},
         "--data-dir /proc/qz-none/data: cannot use it as the data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        // Not a valid trace on purpose: any rewriting, even with the same run's output, would
        // change the text.
        writeFile(dir.path("old.jsonl"), "yesterday's trace\n");
        writeFile(dir.path("old.qzs"), "0 dump\n1 end\n");
        std::vector<std::string> args = {"--headless", "--frames", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = runProgram(kProbe, args, dir.path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(readFile(dir.path("old.jsonl")), "yesterday's trace\n");
        EXPECT_EQ(readFile(dir.path("old.qzs")), "0 dump\n1 end\n");
        // Only the last case names new.jsonl. There the file did not exist before the run, so
        // leaving things as they were means deleting it, while old.qzs beside it has to keep its
        // contents.
        EXPECT_FALSE(std::filesystem::exists(dir.path("new.jsonl"))) << "a new one is removed";
    }
    // A run that goes ahead replaces what was there.
    TempDir dir;
    // The counterpart of the cases above: a program that never wrote its trace would pass all of
    // them, but not this.
    writeFile(dir.path("old.jsonl"), "yesterday's trace\n");
    RunResult r =
        runProgram(kProbe, {"--headless", "--frames", "3", "--trace", "old.jsonl"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string fresh = readFile(dir.path("old.jsonl"));
    // The old text must be gone and the first frame present, so the file was replaced and not
    // merely added to.
    EXPECT_EQ(fresh.find("yesterday"), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("\"frame\":0"), std::string::npos) << fresh;
}

// A game that states no design size gives a platform nothing to size its surface or window
// from: each way in refuses it before the game is made or an output is touched.
TEST(CommandLine, AGameThatStatesNoDesignSizeStartsNothing) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Set by the factory below, which the registration holds by reference; it stays false as long
    // as nobody asks for the application.
    bool created = false;
    engine::AppRegistration app = probe::registration();
    app.designSize = {};
    app.createApplication = [&created]() -> std::unique_ptr<engine::Application> {
        created = true;
        return nullptr;
    };
    TempDir dir;
    writeFile(dir.path("old.jsonl"), "yesterday's trace\n");
    // Builds the options directly, without a command line. The trace names a file that already
    // exists, so a run that opened its outputs before checking the design size would be caught.
    auto optionsFor = [&](bool headless) {
        engine::PlatformOptions o;
        o.headless = headless;
        o.seed = 1;
        o.frames = 3;
        o.dataDir = dir.path("data");
        o.traceFile = dir.path("old.jsonl");
        return o;
    };
    // runPlatform is tried in both modes, then each runner on its own: a check made in runPlatform
    // alone would leave the last two cases unguarded.
    struct Case {
        const char* label;
        std::function<int()> run;
    } cases[] = {
        {"headless", [&] { return engine::runPlatform(optionsFor(true), app); }},
        {"in a window", [&] { return engine::runPlatform(optionsFor(false), app); }},
        {"the headless runner alone",
         [&] {
             const engine::PlatformOptions o = optionsFor(true);
             return engine::HeadlessRunner(o, app).run();
         }},
        {"the window runner alone",
         [&] {
             // The callback receives an Engine, so a call to it would prove that one had been
             // built.
             bool ready = false;
             const int code =
                 engine::runDesktop(optionsFor(false), app, [&](engine::Engine&) { ready = true; });
             EXPECT_FALSE(ready) << "no engine is made";
             return code;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The flag is shared by the cases, so it is cleared to keep one failure from spreading to
        // the next.
        created = false;
        // These runs happen in this process, so there is no RunResult to read messages from.
        // GoogleTest allows one stderr capture at a time: it has to be ended, as below, before the
        // next case starts.
        testing::internal::CaptureStderr();
        const int code = c.run();
        const std::string err = testing::internal::GetCapturedStderr();
        // Not the 2 of a bad command line: here the options are fine and the game's registration
        // is at fault.
        EXPECT_EQ(code, 1);
        EXPECT_NE(err.find("the game states no design size"), std::string::npos) << err;
        EXPECT_FALSE(created);
        EXPECT_EQ(readFile(dir.path("old.jsonl")), "yesterday's trace\n");
    }
}

}  // namespace
