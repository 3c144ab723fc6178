#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One line of a replay script: applied before the step of frame `frame`.
struct ScriptCommand {
    enum class Kind {
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        KeyReleaseBack,
        HostLanguage,
        HostPhone,
        HostLogin,
        Background,
        Foreground,
        Dump,
        Screenshot,
        End,
    };

    uint64_t frame = 0;
    Kind kind = Kind::End;
    int touchId = 0;   // touches
    Vec2 location;     // touches, design points
    int value = 0;     // host events
    std::string file;  // screenshot
    int line = 0;      // where it was written, for messages
};

// A parsed replay script. Parsing is strict: every problem is reported with the file, the
// line and what was expected, and nothing of a bad script runs.
class ReplayScript {
  public:
    // The last frame a script may name: a day of play at 60 frames a second. A script that
    // names a later one is a mistake or a trap (it would run for ever), never a session.
    static constexpr uint64_t kLastFrame = 5'184'000;
    // No recording comes near this (a day of dragging a finger is about 150 MB); a larger
    // file is refused before it is read.
    static constexpr size_t kMaxBytes = size_t{256} << 20;

    // nullopt and a message ("FILE:LINE: ...") in `error` when the file cannot be read or is
    // malformed.
    static std::optional<ReplayScript> load(const std::string& path, std::string& error);
    static std::optional<ReplayScript> parse(const std::string& text, const std::string& fileName,
                                             std::string& error);

    const std::optional<uint64_t>& seed() const { return seed_; }
    size_t size() const { return count_; }
    // Every command, in order of frame, then of line (for small scripts: tests, tools).
    std::vector<ScriptCommand> commands() const;

    // Walks the commands in order, decoding one at a time: a replay never holds more than
    // the packed form, a few bytes a command.
    class Cursor {
      public:
        explicit Cursor(const ReplayScript* script);  // nullptr: no commands
        bool atEnd() const { return left_ == 0; }
        const ScriptCommand& current() const { return current_; }
        void advance();

      private:
        void decode();
        const ReplayScript* script_;
        size_t at_ = 0, left_ = 0;
        uint64_t lastFrame_ = 0;
        int lastLine_ = 0;
        ScriptCommand current_;
    };
    Cursor cursor() const { return Cursor(this); }

    // The text of a command as a script line ("12 touch-begin 0 240 400"); touches use the
    // shortest form that reads back as the same float, so a written script replays exactly.
    static std::string format(const ScriptCommand& command);
    static std::string formatSeed(uint64_t seed);

  private:
    void append(const ScriptCommand& command);

    std::optional<uint64_t> seed_;
    // The commands packed: kind, frame and line as deltas, then the arguments, so that a
    // script of short lines takes less memory parsed than as text.
    std::vector<uint8_t> packed_;
    std::string names_;  // screenshot files, each ended by a NUL
    size_t count_ = 0;
    uint64_t lastFrame_ = 0;
    int lastLine_ = 0;
};

}  // namespace engine
