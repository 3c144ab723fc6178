#pragma once

#include <string>
#include <string_view>

namespace engine {

// Checks a RIFF WAVE file's chunk sizes against the bytes it holds before the mixer decodes
// it: the decoder allocates what a chunk claims, so one claiming 4 GB in a file of a few
// bytes would take 4 GB. Files of other formats pass unchecked (the mixer judges them).
class WaveFile {
  public:
    // Empty when every chunk fits in the file, else what is wrong.
    static std::string problem(std::string_view bytes);
};

}  // namespace engine
