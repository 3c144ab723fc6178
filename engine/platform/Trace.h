#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/platform/SceneDumper.h"

namespace engine {

class Engine;
class JsonWriter;

// The JSON Lines trace of a session: one object per event, each with "frame" and "type"
// (scene, sound, host, store, log, dump). It hears the engine through its observers.
class Trace {
  public:
    // The frame an event belongs to (the runner's timeline).
    using Clock = std::function<uint64_t()>;

    // nullptr, and a message in `error`, when the file cannot be written. A file already
    // there is left as it is until `start`.
    static std::unique_ptr<Trace> open(const std::string& path, const AppRegistration& app,
                                       std::string& error);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Starts listening to the engine's scene changes, sounds, store writes, log lines and
    // host calls.
    void attach(Engine& engine, Clock clock);
    // Stops listening (before the engine or the trace goes).
    void detach();

    // Empties the file for this run: empty on success, else a message.
    std::string start();
    // The run was refused: closes the file unwritten, and removes it if `open` made it.
    void discard();

    void dump(Engine& engine);
    // False when some line could not be written.
    bool close();

  private:
    Trace(std::FILE* file, std::string path, bool created, const AppRegistration& app);
    void beginEvent(JsonWriter& json, const char* type);
    void write(const JsonWriter& json);

    std::FILE* file_;
    std::string path_;
    bool created_;
    SceneDumper dumper_;
    Clock clock_;
    Engine* engine_ = nullptr;
    bool failed_ = false;
};

}  // namespace engine
