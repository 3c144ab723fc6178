#include "engine/assets/PlistReader.h"

#include <algorithm>
#include <charconv>

namespace engine {

const PlistValue* PlistValue::find(std::string_view key) const {
    if (type != Type::Dict) return nullptr;
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

namespace {

// Deep enough for any real list; stops a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;

std::string_view trim(std::string_view t) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    return t;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Parser {
  public:
    explicit Parser(std::string_view s) : s_(s) {}

    std::optional<PlistValue> document(std::string* error) {
        PlistValue v;
        bool ok = documentInto(v);
        if (!ok) {
            if (error) *error = error_;
            return std::nullopt;
        }
        return v;
    }

  private:
    bool documentInto(PlistValue& v) {
        if (starts("\xEF\xBB\xBF")) i_ += 3;
        if (!skipMisc()) return false;
        if (starts("<!DOCTYPE")) {
            if (!skipDoctype()) return false;
            if (!skipMisc()) return false;
        }
        std::string name;
        bool empty = false;
        if (!openTag(name, empty)) return false;
        if (name != "plist") return fail("the root element is <" + name + ">, not <plist>");
        if (empty) return fail("<plist> holds no value");
        if (!skipMisc()) return false;
        if (!value(v, 0)) return false;
        if (!skipMisc()) return false;
        if (!closeTag("plist")) return false;
        if (!skipMisc()) return false;
        if (i_ != s_.size()) return fail("text after </plist>");
        return true;
    }

    bool value(PlistValue& v, int depth) {
        if (depth > kMaxDepth) return fail("values nested too deeply");
        std::string name;
        bool empty = false;
        if (!openTag(name, empty)) return false;
        using T = PlistValue::Type;
        if (name == "dict") {
            v.type = T::Dict;
            return empty || dict(v, depth);
        }
        if (name == "array") {
            v.type = T::Array;
            return empty || array(v, depth);
        }
        if (name == "true" || name == "false") {
            v.type = T::Boolean;
            v.boolean = name == "true";
            if (empty) return true;
            std::string t;
            if (!text(name, t)) return false;
            return trim(t).empty() || fail("<" + name + "> must be empty");
        }
        std::string t;
        if (!empty && !text(name, t)) return false;
        if (name == "string") {
            v.type = T::String;
            v.text = std::move(t);
            return true;
        }
        if (name == "date" || name == "data") {
            v.type = name == "date" ? T::Date : T::Data;
            v.text = std::move(t);
            return true;
        }
        if (name == "integer") {
            v.type = T::Integer;
            std::string_view n = trim(t);
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), v.integer);
            if (n.empty() || ec != std::errc() || end != n.data() + n.size())
                return fail("<integer> holds \"" + t + "\"");
            return true;
        }
        if (name == "real") {
            v.type = T::Real;
            std::string_view n = trim(t);
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), v.real);
            if (n.empty() || ec != std::errc() || end != n.data() + n.size())
                return fail("<real> holds \"" + t + "\"");
            return true;
        }
        return fail("unknown element <" + name + ">");
    }

    bool dict(PlistValue& v, int depth) {
        for (;;) {
            if (!skipMisc()) return false;
            if (starts("</")) return closeTag("dict");
            std::string name;
            bool empty = false;
            if (!openTag(name, empty)) return false;
            if (name != "key") return fail("<dict> holds <" + name + "> where a <key> belongs");
            std::string key;
            if (!empty && !text("key", key)) return false;
            if (v.find(key)) return fail("key \"" + key + "\" twice in one <dict>");
            if (!skipMisc()) return false;
            if (starts("</")) return fail("key \"" + key + "\" has no value");
            PlistValue item;
            if (!value(item, depth + 1)) return false;
            v.entries.emplace_back(std::move(key), std::move(item));
        }
    }

    bool array(PlistValue& v, int depth) {
        for (;;) {
            if (!skipMisc()) return false;
            if (starts("</")) return closeTag("array");
            PlistValue item;
            if (!value(item, depth + 1)) return false;
            v.items.push_back(std::move(item));
        }
    }

    // Character data up to the element's end tag: entities decoded, CDATA kept, comments
    // dropped, no child elements.
    bool text(const std::string& element, std::string& out) {
        for (;;) {
            if (i_ >= s_.size()) return fail("<" + element + "> is not closed");
            char c = s_[i_];
            if (c == '&') {
                if (!entity(out)) return false;
            } else if (c != '<') {
                out += c;
                ++i_;
            } else if (starts("<![CDATA[")) {
                size_t end = s_.find("]]>", i_ + 9);
                if (end == std::string_view::npos) return fail("CDATA section is not closed");
                out.append(s_.substr(i_ + 9, end - i_ - 9));
                i_ = end + 3;
            } else if (starts("<!--")) {
                if (!comment()) return false;
            } else if (starts("</")) {
                return closeTag(element);
            } else {
                return fail("an element inside <" + element + ">");
            }
        }
    }

    bool entity(std::string& out) {
        size_t end = s_.find(';', i_);
        if (end == std::string_view::npos || end - i_ > 12) return fail("a stray '&'");
        std::string_view name = s_.substr(i_ + 1, end - i_ - 1);
        i_ = end + 1;
        if (name == "amp") return out += '&', true;
        if (name == "lt") return out += '<', true;
        if (name == "gt") return out += '>', true;
        if (name == "quot") return out += '"', true;
        if (name == "apos") return out += '\'', true;
        if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = name.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            auto [p, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            bool valid = !digits.empty() && ec == std::errc() &&
                         p == digits.data() + digits.size() && cp > 0 && cp <= 0x10FFFF &&
                         (cp < 0xD800 || cp > 0xDFFF);
            if (!valid) return fail("bad character reference &" + std::string(name) + ";");
            appendUtf8(out, cp);
            return true;
        }
        return fail("unknown entity &" + std::string(name) + ";");
    }

    // `<name attr="..."...>` or `<name .../>`; attributes are read and ignored.
    bool openTag(std::string& name, bool& empty) {
        if (i_ >= s_.size()) return fail("the file ends where a value belongs");
        if (s_[i_] != '<' || starts("</")) return fail("text where an element belongs");
        ++i_;
        name = this->name();
        if (name.empty()) return fail("a '<' without an element name");
        for (;;) {
            skipSpace();
            if (i_ >= s_.size()) return fail("<" + name + "> is not closed");
            if (starts("/>")) {
                i_ += 2;
                empty = true;
                return true;
            }
            if (s_[i_] == '>') {
                ++i_;
                empty = false;
                return true;
            }
            std::string attr = this->name();
            if (attr.empty()) return fail("a bad attribute in <" + name + ">");
            skipSpace();
            if (i_ >= s_.size() || s_[i_] != '=')
                return fail("attribute " + attr + " has no value");
            ++i_;
            skipSpace();
            if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\''))
                return fail("attribute " + attr + " is not quoted");
            size_t end = s_.find(s_[i_], i_ + 1);
            if (end == std::string_view::npos) return fail("attribute " + attr + " is not closed");
            i_ = end + 1;
        }
    }

    bool closeTag(const std::string& name) {
        if (!starts("</")) return fail("</" + name + "> expected");
        i_ += 2;
        std::string got = this->name();
        skipSpace();
        if (got != name || i_ >= s_.size() || s_[i_] != '>')
            return fail("</" + name + "> expected, found </" + got + ">");
        ++i_;
        return true;
    }

    std::string name() {
        size_t start = i_;
        while (i_ < s_.size()) {
            char c = s_[i_];
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.' || c == ':';
            if (!ok) break;
            ++i_;
        }
        return std::string(s_.substr(start, i_ - start));
    }

    // Whitespace, comments and processing instructions (the XML declaration).
    bool skipMisc() {
        for (;;) {
            skipSpace();
            if (starts("<!--")) {
                if (!comment()) return false;
            } else if (starts("<?")) {
                size_t end = s_.find("?>", i_ + 2);
                if (end == std::string_view::npos) return fail("<? is not closed");
                i_ = end + 2;
            } else {
                return true;
            }
        }
    }

    bool comment() {
        size_t end = s_.find("-->", i_ + 4);
        if (end == std::string_view::npos) return fail("a comment is not closed");
        i_ = end + 3;
        return true;
    }

    bool skipDoctype() {
        int brackets = 0;
        for (size_t j = i_; j < s_.size(); ++j) {
            if (s_[j] == '[') ++brackets;
            if (s_[j] == ']') --brackets;
            if (s_[j] == '>' && brackets <= 0) {
                i_ = j + 1;
                return true;
            }
        }
        return fail("<!DOCTYPE is not closed");
    }

    void skipSpace() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }

    bool starts(std::string_view p) const { return s_.substr(i_, p.size()) == p; }

    bool fail(const std::string& what) {
        if (error_.empty()) {
            size_t upTo = std::min(i_, s_.size());
            long line = 1 + std::count(s_.begin(), s_.begin() + static_cast<long>(upTo), '\n');
            error_ = "line " + std::to_string(line) + ": " + what;
        }
        return false;
    }

    std::string_view s_;
    size_t i_ = 0;
    std::string error_;
};

}  // namespace

std::optional<PlistValue> PlistReader::parse(std::string_view xml, std::string* error) {
    return Parser(xml).document(error);
}

PlistValue::PlistValue() = default;
PlistValue::PlistValue(const PlistValue&) = default;
PlistValue::PlistValue(PlistValue&&) noexcept = default;
PlistValue& PlistValue::operator=(const PlistValue&) = default;
PlistValue& PlistValue::operator=(PlistValue&&) noexcept = default;
PlistValue::~PlistValue() = default;

}  // namespace engine
