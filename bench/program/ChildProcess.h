#pragma once

#include <map>
#include <string>
#include <vector>

// One run of a program as a process of its own, timed from spawn to exit, with the peak
// resident memory the kernel counted for it. It runs in `folder` (or here); its output and
// messages go to `output` (or nowhere).
class ChildProcess {
  public:
    struct Outcome {
        bool ran = false;  // spawned and exited normally
        int exitCode = -1;
        double seconds = 0;  // spawn to exit, wall clock
        long maxResidentKb = 0;
    };
    // `environment` adds to (or replaces in) this process's environment.
    static Outcome run(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& environment = {},
                       const std::string& folder = "", const std::string& output = "/dev/null");
};
