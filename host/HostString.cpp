/*
 * Turns UTF-8 into UTF-16 in one pass, and broken input gives replacement characters instead of an
 * error. The lead byte sets the length of the sequence and the limits for its second byte, the
 * inner loop gathers six bits from each further byte, and the result is written as one unit or as
 * a surrogate pair.
 */
#include "host/HostString.h"

#include <cstdint>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::u16string HostString::utf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must lie in, which
        // rules out overlong forms, surrogates and code points past U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        uint32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        size_t taken = 1;
        // A stray continuation byte or a lead such as C0 or F5 leaves length at 0, so it alone
        // becomes one replacement.
        bool whole = length > 0;
        for (; whole && taken < length; ++taken) {
            if (i + taken >= utf8.size()) {
                whole = false;
                break;
            }
            const auto c = static_cast<unsigned char>(utf8[i + taken]);
            const bool fits = taken == 1 ? c >= low && c <= high : continuation(c);
            if (!fits) {
                whole = false;
                break;
            }
            code = code << 6 | (c & 0x3F);
        }
        // A broken sequence is one replacement, and what broke it is read afresh.
        i += taken;
        if (!whole) {
            out += kReplacement;
            continue;
        }
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            // U+1F600 leaves 0xF600 here: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
            // 0x200, give 0xDE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 | (code >> 10));
            out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
        }
    }
    return out;
}
