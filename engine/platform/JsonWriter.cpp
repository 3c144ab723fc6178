/*
 * Appends JSON text to a single string as the calls come in, with no tree in between. Each value,
 * key or opening bracket first goes through beforeValue, which decides on the comma from a stack
 * holding one flag per open container. Nesting is not checked: callers must pair each begin with
 * its end and give a key before each value in an object.
 */
#include "engine/platform/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t utf8Length(std::string_view s, size_t i) {
    // Bytes are read as unsigned, since a plain char may be negative and would upset the shifts
    // and comparisons.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // stray continuation byte such as 0x80 matches no form and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    if (n == 1) return 1;
    // Reject overlong forms, surrogates and code points past U+10FFFF.
    unsigned cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    // For example C0 80 decodes to 0, which fits in one byte, so the two-byte form is refused.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0;
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

}  // namespace

void JsonWriter::appendString(std::string& out, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = utf8Length(s, i);
        // Only one byte is replaced before trying again, so a valid character right after a bad
        // byte survives.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

void JsonWriter::appendReal(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    // Fixed notation with three decimals, so there is a point in the text for the trimming below
    // to stop at. A finite number too long for the buffer, such as 1e60, becomes null.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    if (ec != std::errc()) {
        out += "null";
        return;
    }
    // Trimming stops at the point, so 100 goes from "100.000" to "100." and then "100", keeping
    // its own zeros. -0.0001 rounds to "-0.000" and ends as "0".
    std::string_view text(buf, static_cast<size_t>(end - buf));
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
    if (text == "-0") text = "0";
    out.append(text);
}

void JsonWriter::beforeValue() {
    // The key has already placed the comma, so its value only clears the flag. In {"a":1,"b":2}
    // the comma comes from key "b".
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasElement_.empty()) {
        if (hasElement_.back()) out_ += ',';
        hasElement_.back() = true;
    }
}

void JsonWriter::beginObject() {
    beforeValue();
    // The parent's comma is settled before the new container's flag is pushed; the other way
    // round, the flag tested would be the new one.
    out_ += '{';
    hasElement_.push_back(false);
}

void JsonWriter::endObject() {
    out_ += '}';
    hasElement_.pop_back();
}

void JsonWriter::beginArray() {
    beforeValue();
    out_ += '[';
    hasElement_.push_back(false);
}

void JsonWriter::endArray() {
    out_ += ']';
    hasElement_.pop_back();
}

JsonWriter& JsonWriter::key(std::string_view name) {
    beforeValue();
    appendString(out_, name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

void JsonWriter::value(long long v) {
    beforeValue();
    out_ += std::to_string(v);
}

void JsonWriter::value(double v) {
    beforeValue();
    appendReal(out_, v);
}

void JsonWriter::value(bool v) {
    beforeValue();
    out_ += v ? "true" : "false";
}

void JsonWriter::value(std::string_view v) {
    beforeValue();
    appendString(out_, v);
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

}  // namespace engine
