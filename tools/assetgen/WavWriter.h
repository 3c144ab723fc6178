#pragma once

#include <string>
#include <vector>

// A RIFF WAVE file of 16-bit mono PCM, little-endian whatever the host.
class WavWriter {
  public:
    static std::string encode(const std::vector<short>& samples, int rate);
};
