#include "engine/audio/WaveFile.h"

#include <cstdint>

namespace engine {

namespace {

constexpr size_t kRiffHeader = 12;  // "RIFF", the size, "WAVE"
constexpr size_t kChunkHeader = 8;  // the id, the size

uint32_t little32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::string printable(std::string_view id) {
    std::string out;
    for (char c : id) out += c >= ' ' && c <= '~' ? c : '?';
    return out;
}

}  // namespace

std::string WaveFile::problem(std::string_view bytes) {
    if (bytes.size() < kRiffHeader || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return {};
    for (size_t at = kRiffHeader; at + kChunkHeader <= bytes.size();) {
        const uint64_t size = little32(bytes, at + 4);
        const uint64_t left = bytes.size() - at - kChunkHeader;
        if (size > left)
            return "its \"" + printable(bytes.substr(at, 4)) + "\" chunk claims " +
                   std::to_string(size) + " bytes but only " + std::to_string(left) + " follow";
        // Chunks of an odd size are padded to an even one.
        at += kChunkHeader + size + (size & 1);
    }
    return {};
}

}  // namespace engine
