/*
 * Builds a complete WAV file in a string, a 44-byte header followed by the samples, writing
 * numbers low byte first by shifting.
 */
#include "tools/assetgen/WavWriter.h"

#include <cstdint>

namespace {

void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

std::string WavWriter::encode(const std::vector<short>& samples, int rate) {
    auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // Counts what follows this field: 36 header bytes plus the data. Three samples give 6 data
    // bytes and 42 here.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (short s : samples) put16(out, static_cast<uint16_t>(s));
    return out;
}
