#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// The command line, parsed.
struct PlatformOptions {
    bool headless = false;
    std::string dataDir;  // empty: the per-user data directory
    std::optional<uint64_t> seed;
    std::optional<int> windowWidth, windowHeight;
    bool fullscreen = false;
    std::string scriptFile;
    std::string recordFile;
    std::string traceFile;
    std::optional<long> frames;
};

}  // namespace engine
