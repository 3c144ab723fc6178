#pragma once

#include <string>
#include <string_view>

// The game's texts are UTF-8; a host string is UTF-16. The JNI's own conversion from
// "UTF-8" takes modified UTF-8, which mangles a character beyond the first plane (four
// bytes in UTF-8, a surrogate pair in UTF-16), so the bridge converts itself.
class HostString {
  public:
    // A null pointer is the empty text.
    static std::string_view text(const char* utf8) { return utf8 ? utf8 : ""; }
    // Each ill-formed sequence becomes U+FFFD, as Java's own decoder does.
    static std::u16string utf16(std::string_view utf8);
};
