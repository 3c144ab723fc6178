#pragma once

#include <cstdio>
#include <string>

namespace engine {

// Opens a file a run writes (the trace, the recording) before the run is sure to start. A
// file already there is opened as it is and emptied only by `start`, so a command line
// refused after the opening leaves yesterday's trace whole; one the opening made is removed
// by `discard`.
class OutputFile {
  public:
    // nullptr, and the system's reason in `error`, when the file cannot be written.
    // `created` tells whether the opening made it.
    static std::FILE* open(const std::string& path, bool& created, std::string& error);
    // Empties a regular file that was there before (a pipe or a device stays as it is).
    // Empty on success, else the system's reason.
    static std::string start(std::FILE* file, bool created);
    // Closes the file unwritten; removes it when the opening made it.
    static void discard(std::FILE* file, const std::string& path, bool created);
};

}  // namespace engine
