#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/platform/ReplayScript.h"

namespace engine {

class Engine;

// Writes what a session did (its seed, every delivered touch and key, host events, going to
// the background and back) as a replay script that reproduces it.
class Recorder {
  public:
    using Clock = std::function<uint64_t()>;

    // nullptr, and a message in `error`, when the file cannot be written. A file already
    // there is left as it is until `start`.
    static std::unique_ptr<Recorder> open(const std::string& path, std::string& error);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Empties the file for this run: empty on success, else a message.
    std::string start();
    // The run was refused: closes the file unwritten, and removes it if `open` made it.
    void discard();

    void writeSeed(uint64_t seed);
    // Hears the input the engine delivers, stamped with the clock's frame.
    void attach(Engine& engine, Clock clock);
    void detach();
    // The same registration, with host events and the app's trips to the background and back
    // recorded on their way to the game.
    AppRegistration wrap(const AppRegistration& app);

    // Writes "end" at `lastFrame` (or at the last frame the engine stepped) and closes the
    // file; false when some line could not be written.
    bool finish(std::optional<uint64_t> lastFrame = std::nullopt);

  private:
    Recorder(std::FILE* file, std::string path, bool created);
    void record(ScriptCommand command);
    uint64_t now() const;

    std::FILE* file_;
    std::string path_;
    bool created_;
    Clock clock_;
    Engine* engine_ = nullptr;
    uint64_t lastFrame_ = 0;
    uint64_t framesStepped_ = 0;
    bool failed_ = false;
};

}  // namespace engine
