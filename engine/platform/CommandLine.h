#pragma once

#include <string>

#include "engine/platform/PlatformOptions.h"

namespace engine {

// Parses the program's options. Strict: an unknown option, a missing or malformed value
// is an error, so that a mistyped replay command never runs something else.
class CommandLine {
  public:
    enum class Outcome { Run, Help, Error };

    struct Result {
        Outcome outcome = Outcome::Run;
        PlatformOptions options;
        std::string error;  // for Outcome::Error: what was wrong
    };

    static Result parse(int argc, const char* const* argv);
    static const char* usage();
};

}  // namespace engine
