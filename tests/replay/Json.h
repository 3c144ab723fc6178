#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace replay_test {

// A trace line read back (with nlohmann-json), strictly: a line the trace writer got wrong
// (a bad escape, a stray comma, a locale's decimal comma, a key twice) fails to parse.
struct Json {
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json>;
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> v;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(v); }
    double num() const { return std::get<double>(v); }
    bool boolean() const { return std::get<bool>(v); }
    const std::string& str() const { return std::get<std::string>(v); }
    const Array& arr() const { return std::get<Array>(v); }
    const Object& obj() const { return std::get<Object>(v); }
    bool has(const std::string& key) const { return obj().count(key) != 0; }
    const Json& operator[](const std::string& key) const { return obj().at(key); }

    // nullopt when `text` is not exactly one JSON value.
    static std::optional<Json> parse(const std::string& text);
};

}  // namespace replay_test
