#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Builds one line of JSON. Traces must be byte-identical from run to run and machine to
// machine, so numbers are written locale-independently: integers exactly, reals rounded to
// 1e-3 with trailing zeros dropped ("-0" becomes "0"; a NaN or an infinity becomes null).
class JsonWriter {
  public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Inside an object: the next value's name.
    JsonWriter& key(std::string_view name);

    void value(long long v);
    void value(int v) { value(static_cast<long long>(v)); }
    void value(double v);
    void value(bool v);
    void value(std::string_view v);
    void value(const char* v) { value(std::string_view(v)); }
    void null();

    const std::string& str() const { return out_; }

    // A JSON string literal: quotes, backslashes and control characters escaped; valid
    // UTF-8 is kept as it is, invalid bytes become U+FFFD so a line always parses.
    static void appendString(std::string& out, std::string_view s);
    static void appendReal(std::string& out, double v);

  private:
    void beforeValue();

    std::string out_;
    // Per open container: whether it already holds an element.
    std::vector<bool> hasElement_;
    bool afterKey_ = false;
};

}  // namespace engine
