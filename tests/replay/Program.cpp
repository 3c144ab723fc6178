/*
 * Runs a program as a child, waits for it and collects its output, exit code and peak memory; two
 * helpers then parse a trace file and pick out events by type. The child writes to files in a
 * temporary directory and not to pipes, so a large output cannot fill a pipe and block it while
 * this process waits.
 */
#include "tests/replay/Program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

extern char** environ;

namespace replay_test {

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const std::vector<std::string>& env) {
    TempDir io;
    const std::string outPath = io.path("stdout"), errPath = io.path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // File actions run in the order they were added, so the output files are opened before the
    // directory changes.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must not change or grow until the spawn
    // is done.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> extra = env;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (std::string& e : extra) envp.push_back(e.data());
    envp.push_back(nullptr);

    RunResult r;
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // No child exists to wait for, so exitCode keeps its -1.
        r.err = "posix_spawn failed for " + program;
        return r;
    }
    int status = 0;
    struct rusage usage {};
    // wait4 also gives the resource usage of this one child. A child killed by a signal fails the
    // WIFEXITED test below and leaves exitCode at -1.
    wait4(pid, &status, 0, &usage);
    r.peakResidentKb = usage.ru_maxrss;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    return r;
}

std::vector<Json> readTrace(const std::string& path) {
    std::vector<Json> events;
    std::istringstream in(readFile(path));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        auto j = Json::parse(line);
        // Reports the bad line by number and reads on, so one run shows every bad line; the result
        // leaves them out.
        EXPECT_TRUE(j.has_value()) << path << ":" << n << " is not JSON: " << line;
        if (j) events.push_back(std::move(*j));
    }
    return events;
}

std::vector<Json> eventsOf(const std::vector<Json>& trace, const std::string& type) {
    std::vector<Json> out;
    for (const Json& e : trace)
        if (e["type"].str() == type) out.push_back(e);
    return out;
}

}  // namespace replay_test
