#pragma once

#include <string>
#include <vector>

#include "tests/replay/Json.h"
#include "tests/support/TempDir.h"

namespace replay_test {

struct RunResult {
    int exitCode = -1;  // -1: did not exit normally
    std::string out;
    std::string err;
    long peakResidentKb = 0;  // the child's largest resident set
};

// Runs a program as a child process with the given arguments, its output captured; in
// `cwd` when given, with `env` ("NAME=value") added to this process's environment.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd = "", const std::vector<std::string>& env = {});

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Every line of a trace, parsed; a line that does not parse fails the calling test.
std::vector<Json> readTrace(const std::string& path);
// The events of one type, in order.
std::vector<Json> eventsOf(const std::vector<Json>& trace, const std::string& type);

}  // namespace replay_test
