#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/replay/Program.h"

using namespace replay_test;

namespace {

const std::string kProbe = QZ_PROBE;

TEST(CommandLine, HelpPrintsTheUsageAndRunsNothing) {
    RunResult r = runProgram(kProbe, {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option :
         {"--headless", "--data-dir DIR", "--seed N", "--window WxH", "--fullscreen",
          "--script FILE", "--record FILE", "--trace FILE", "--frames N"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_EQ(r.err, "");
}

// Each bad command line: exit 2, a message naming the problem, the usage, and nothing run
// (the trace named on the same line is never created).
TEST(CommandLine, BadOptionsAreRefusedBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--headless", "extra"}, "unknown option 'extra'"},
        {{"--seed", "12ab"}, "--seed expects a non-negative integer, not '12ab'"},
        {{"--seed", "-3"}, "--seed expects a non-negative integer, not '-3'"},
        {{"--frames", "-1"}, "--frames expects a non-negative integer, not '-1'"},
        {{"--frames", "1.5"}, "--frames expects a non-negative integer, not '1.5'"},
        {{"--window", "540"}, "--window expects WIDTHxHEIGHT in pixels, not '540'"},
        {{"--window", "0x800"}, "--window expects WIDTHxHEIGHT in pixels, not '0x800'"},
        {{"--script"}, "option --script expects a value"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--frames", "5", "--trace",
                                         dir.path("t.jsonl")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = runProgram(kProbe, args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: quobalt"), std::string::npos) << c.message;
        EXPECT_FALSE(std::filesystem::exists(dir.path("t.jsonl"))) << c.message;
    }
}

TEST(CommandLine, UnwritableOutputsAreRefusedBeforeAnythingRuns) {
    TempDir dir;
    // The other output is good; it must not be left behind either.
    for (const char* option : {"--trace", "--record"}) {
        const bool badTrace = option == std::string("--trace");
        const std::string bad = dir.path("missing/folder/out");
        const std::string good = dir.path("good");
        RunResult r =
            runProgram(kProbe, {"--headless", "--frames", "5", "--trace", badTrace ? bad : good,
                                "--record", badTrace ? good : bad});
        EXPECT_EQ(r.exitCode, 2) << option;
        EXPECT_NE(r.err.find(bad + ": cannot write"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(good)) << option;
    }
    writeFile(dir.path("file"), "x");
    RunResult r =
        runProgram(kProbe, {"--headless", "--frames", "5", "--data-dir", dir.path("file")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("cannot use it as the data folder"), std::string::npos) << r.err;
}

}  // namespace
