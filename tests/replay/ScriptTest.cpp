#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/platform/ReplayScript.h"
#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kProbe = QZ_PROBE;

// A bad script: exit 2 and "FILE:LINE: what was expected" on stderr, with nothing run (the
// trace is never created, so not even the launch happened).
TEST(ReplayScript, MalformedScriptsAreRefusedWithFileLineAndWhatWasExpected) {
    struct Case {
        std::string script;
        int line;
        const char* message;
    } cases[] = {
        {"0 tuch-begin 0 240 400\n", 1, "unknown command 'tuch-begin'"},
        {"# a comment\n\nx touch-begin 0 1 2\n", 3, "expected a frame number, not 'x'"},
        {"12a dump\n", 1, "expected a frame number, not '12a'"},
        {"-1 dump\n", 1, "expected a frame number, not '-1'"},
        {"20 dump\n  # between\n10 dump\n", 3, "frame 10 is before frame 20 of line 1"},
        {"5\n", 1, "expected a command after the frame number"},
        {"0 touch-begin 0 240,5 400\n", 1, "expected X and Y in design points, not '240,5 400'"},
        {"0 touch-move 0 nan 400\n", 1, "expected X and Y in design points"},
        {"0 touch-end 0 240\n", 1, "expected 'touch-end ID X Y'"},
        {"0 touch-begin 1.5 240 400\n", 1, "expected a touch id (an integer), not '1.5'"},
        {"0 key-release home\n", 1, "expected 'key-release back'"},
        {"0 host-phone 2\n", 1, "expected 'host-phone 0 or 1'"},
        {"0 host-login\n", 1, "expected 'host-login 0 or 1'"},
        {"0 host-language three\n", 1, "expected a language index, not 'three'"},
        {"0 dump now\n", 1, "expected 'dump'"},
        {"0 screenshot\n", 1, "expected 'screenshot FILE'"},
        {"0 screenshot /tmp/x.png\n", 1, "expected a screenshot file inside the current folder"},
        {"0 screenshot shots/../../x.png\n", 1,
         "expected a screenshot file inside the current folder (no '/' in front, no '..'), "
         "not 'shots/../../x.png'"},
        {"0 screenshot ~/x.png\n", 1, "expected a screenshot file inside the current folder"},
        {"3 end\n4 dump\n", 2, "nothing may follow 'end'"},
        {"0 dump\nseed 4\n", 2, "'seed' must come first, and only once"},
        {"seed 4 5\n", 1, "expected 'seed N' with N a non-negative integer"},
        // Frames past a day of play: `18446744073709551615 end` would run for ever.
        {"5184001 end\n", 1,
         "frame 5184001 is beyond the last frame a script may name, 5184000 (a day of play)"},
        {"0 dump\n18446744073709551615 end\n", 2, "frame 18446744073709551615 is beyond"},
        {"18446744073709551616 end\n", 1, "expected a frame number, not '18446744073709551616'"},
        // Found by fuzzing: a NUL cut the name short, a carriage return did not read back.
        {std::string("0 screenshot a\0b.png\n", 21), 1,
         "expected a screenshot file name without control characters"},
        {"0 screenshot a.png\r\r\n", 1,
         "expected a screenshot file name without control characters"},
        {"0 screenshot \x1b[31m.png\n", 1,
         "expected a screenshot file name without control characters"},
        // Screenshots are created afresh, so one file can be taken only once.
        {"0 screenshot a.png\n# again\n9 screenshot ./a.png\n", 3,
         "the screenshot './a.png' is already taken on line 1"},
        // A folder takes no picture; a script naming one is refused before it runs.
        {"0 screenshot shots/\n", 1, "expected a screenshot file name, not the folder 'shots/'"},
        {"0 screenshot shots/.\n", 1, "expected a screenshot file name, not the folder 'shots/.'"},
        {"0 screenshot .\n", 1, "expected a screenshot file name, not the folder '.'"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string script = dir.path("bad.qzs");
        writeFile(script, c.script);
        RunResult r =
            runProgram(kProbe, {"--headless", "--script", script, "--trace", dir.path("t.jsonl")});
        const std::string where = script + ":" + std::to_string(c.line) + ": ";
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.err.find(where + c.message), std::string::npos)
            << "script: " << c.script << "stderr: " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path("t.jsonl"))) << c.script;
    }
}

TEST(ReplayScript, TheLastFrameOfADayIsAccepted) {
    std::string error;
    auto script = engine::ReplayScript::parse("5184000 end\n", "s.qzs", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->commands().at(0).frame, 5184000u);
}

// Only a regular file of a size no script reaches is read: a folder, a FIFO, a device or a
// huge sparse file is refused at once with exit 2 (none may hang, run as an empty script or
// exhaust memory), and nothing runs.
TEST(ReplayScript, OnlyARegularFileOfSaneSizeIsReadAsAScript) {
    namespace fs = std::filesystem;
    auto sparse = [](uint64_t size) {
        return [size](const std::string& p) {
            writeFile(p, "");
            fs::resize_file(p, size);
        };
    };
    struct Case {
        const char* label;
        std::function<void(const std::string&)> make;
        const char* message;
    } cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); },
         "cannot read the script: it is a folder, not a file"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "cannot read the script: it is not a regular file"},
        {"/dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "cannot read the script: it is not a regular file"},
        {"8 GB, sparse", sparse(8ull << 30), "cannot read the script: it is larger than 256 MiB"},
        {"one byte too many", sparse((256ull << 20) + 1),
         "cannot read the script: it is larger than 256 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string script = dir.path("s.qzs");
        c.make(script);
        // A reader stuck waiting on the FIFO is let go after a while, so a fault fails here
        // instead of hanging.
        std::atomic<bool> done{false}, released{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 100 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (done) return;
            released = true;
            int fd = ::open(script.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        RunResult r =
            runProgram(kProbe, {"--headless", "--script", script, "--trace", dir.path("t.jsonl")});
        done = true;
        watchdog.join();
        EXPECT_FALSE(released) << "reading the script waited for a writer";
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(script + ": " + c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.path("t.jsonl")));
    }
}

// A script of short lines must not take many times its size to load: parsed, each command
// is kept packed, a few bytes where the text has a few more. Each script here ends in a bad
// line, so the probe parses all of it and exits without running anything; its peak resident
// set, less that of a tiny script's, is the parse's.
TEST(ReplayScript, ParsingALargeScriptTakesLittleMoreThanItsText) {
#if defined(__SANITIZE_ADDRESS__)
    // Freed memory waits in the sanitizer's quarantine, hundreds of MB: the figure is its.
    GTEST_SKIP() << "peak memory means nothing under AddressSanitizer";
#endif
    constexpr size_t kBytes = size_t{32} << 20;
    struct Case {
        const char* label;
        std::function<std::string(size_t)> line;
        double allowed;  // peak over the text's size
    } cases[] = {
        {"dumps", [](size_t) { return std::string("0 dump\n"); }, 2.0},
        {"touches",
         [](size_t i) {
             return std::to_string(i / 64) + " touch-move 0 " + std::to_string(i % 480) +
                    ".5 400.25\n";
         },
         2.0},
        // A screenshot keeps its name, and a hash of it in a table for the check that no two
        // share one: more than a dump (4.4x here, 7.8x before), but each also writes a picture.
        {"screenshots", [](size_t i) { return "0 screenshot s" + std::to_string(i) + ".png\n"; },
         6.0},
    };
    TempDir dir;
    writeFile(dir.path("tiny.qzs"), "0 dump\nbad\n");
    RunResult tiny = runProgram(kProbe, {"--headless", "--script", dir.path("tiny.qzs")});
    ASSERT_EQ(tiny.exitCode, 2) << tiny.err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text;
        text.reserve(kBytes + 64);
        for (size_t i = 0; text.size() < kBytes; ++i) text += c.line(i);
        text += "bad\n";
        const std::string script = dir.path(std::string(c.label) + ".qzs");
        writeFile(script, text);
        RunResult r = runProgram(kProbe, {"--headless", "--script", script});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("expected a frame number, not 'bad'"), std::string::npos) << r.err;
        const double parse = static_cast<double>(r.peakResidentKb - tiny.peakResidentKb) * 1024;
        EXPECT_LT(parse, c.allowed * static_cast<double>(text.size()))
            << "peak " << r.peakResidentKb / 1024 << " MB against " << tiny.peakResidentKb / 1024
            << " MB for a tiny script, for " << text.size() / (1 << 20) << " MiB of text";
        std::filesystem::remove(script);
    }
}

TEST(ReplayScript, AnUnreadableScriptIsNamed) {
    TempDir dir;
    RunResult r = runProgram(kProbe, {"--headless", "--script", dir.path("none.qzs")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(dir.path("none.qzs") + ": cannot read the script"), std::string::npos)
        << r.err;
}

TEST(ReplayScript, AScriptNeedsTheHeadlessRunner) {
    TempDir dir;
    writeFile(dir.path("s.qzs"), "0 dump\n");
    RunResult r = runProgram(kProbe, {"--script", dir.path("s.qzs")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--script runs only with --headless"), std::string::npos) << r.err;
}

}  // namespace
