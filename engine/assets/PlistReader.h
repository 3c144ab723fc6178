#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One value of a property list.
struct PlistValue {
    enum class Type { String, Integer, Real, Boolean, Date, Data, Array, Dict };

    Type type = Type::String;
    std::string text;  // String, Date, Data (as written)
    int64_t integer = 0;
    double real = 0;
    bool boolean = false;
    std::vector<PlistValue> items;                            // Array
    std::vector<std::pair<std::string, PlistValue>> entries;  // Dict, in file order

    // The dictionary entry for `key`, or nullptr (also when this is no dictionary).
    const PlistValue* find(std::string_view key) const;

    // Declared here and defaulted in the source: clang with libstdc++ cannot otherwise make
    // them for a value that holds pairs of itself.
    PlistValue();
    PlistValue(const PlistValue&);
    PlistValue(PlistValue&&) noexcept;
    PlistValue& operator=(const PlistValue&);
    PlistValue& operator=(PlistValue&&) noexcept;
    ~PlistValue();
};

// A strict reader of Apple's XML property lists: one <plist> element holding one value.
class PlistReader {
  public:
    // nullopt, with "line N: what is wrong" in `error`, when `xml` is not a property list.
    static std::optional<PlistValue> parse(std::string_view xml, std::string* error);
};

}  // namespace engine
