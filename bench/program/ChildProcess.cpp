/*
 * Builds the child's argument and environment lists, spawns it and blocks until it ends, taking
 * exit status and resource usage from the same wait; a failed spawn or wait returns the default
 * Outcome, with ran false.
 */
#include "bench/program/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>

extern char** environ;

ChildProcess::Outcome ChildProcess::run(const std::vector<std::string>& argv,
                                        const std::map<std::string, std::string>& environment,
                                        const std::string& folder, const std::string& output) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        // Drops inherited entries the caller overrides, so with A=2 given, an inherited A=1 is
        // skipped and A=2 appended below.
        if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [key, value] : environment) env.push_back(key + "=" + value);
    // The pointers refer into the strings themselves, so args and env must stay alive and
    // unchanged until the spawn; the null ends each list.
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (auto& s : strings) out.push_back(s.data());
        out.push_back(nullptr);
        return out;
    };
    std::vector<std::string> args = argv;
    std::vector<char*> argp = pointers(args), envp = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Actions run in order: a relative output path resolves inside folder, and stderr then shares
    // stdout's open file and offset.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return outcome;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return outcome;
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.ran = WIFEXITED(status);
    // A child killed by a signal gets -1, yet keeps its time and memory.
    outcome.exitCode = outcome.ran ? WEXITSTATUS(status) : -1;
    outcome.maxResidentKb = usage.ru_maxrss;
    return outcome;
}
