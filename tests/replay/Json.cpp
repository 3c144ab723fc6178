#include "tests/replay/Json.h"

#include <cctype>
#include <cstdlib>

namespace replay_test {

namespace {

class Parser {
  public:
    explicit Parser(const std::string& s) : s_(s) {}

    bool value(Json& out) {
        skip();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '{') return object(out);
        if (c == '[') return array(out);
        if (c == '"') {
            std::string str;
            if (!string(str)) return false;
            out.v = std::move(str);
            return true;
        }
        if (literal("true")) return out.v = true, true;
        if (literal("false")) return out.v = false, true;
        if (literal("null")) return out.v = nullptr, true;
        return number(out);
    }
    bool atEnd() {
        skip();
        return i_ == s_.size();
    }

  private:
    void skip() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    bool literal(const char* word) {
        std::string w = word;
        if (s_.compare(i_, w.size(), w) != 0) return false;
        i_ += w.size();
        return true;
    }
    bool number(Json& out) {
        size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        size_t digits = i_;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        if (i_ == digits || (s_[digits] == '0' && i_ - digits > 1)) return false;
        if (i_ < s_.size() && s_[i_] == '.') {
            size_t frac = ++i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            if (i_ == frac) return false;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) return false;  // never written
        out.v = std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
        return true;
    }
    bool string(std::string& out) {
        ++i_;
        while (i_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (i_ >= s_.size()) return false;
            char e = s_[i_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (i_ + 4 > s_.size()) return false;
                    unsigned cp = static_cast<unsigned>(std::stoul(s_.substr(i_, 4), nullptr, 16));
                    i_ += 4;
                    // Only control characters are escaped by the writer: one byte each.
                    if (cp >= 0x80) return false;
                    out += static_cast<char>(cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    bool array(Json& out) {
        ++i_;
        Json::Array a;
        skip();
        if (i_ < s_.size() && s_[i_] == ']') {
            ++i_;
            out.v = std::move(a);
            return true;
        }
        for (;;) {
            Json item;
            if (!value(item)) return false;
            a.push_back(std::move(item));
            skip();
            if (i_ >= s_.size()) return false;
            char c = s_[i_++];
            if (c == ']') break;
            if (c != ',') return false;
        }
        out.v = std::move(a);
        return true;
    }
    bool object(Json& out) {
        ++i_;
        Json::Object o;
        skip();
        if (i_ < s_.size() && s_[i_] == '}') {
            ++i_;
            out.v = std::move(o);
            return true;
        }
        for (;;) {
            skip();
            std::string key;
            if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
            skip();
            if (i_ >= s_.size() || s_[i_++] != ':') return false;
            Json item;
            if (!value(item)) return false;
            if (!o.emplace(std::move(key), std::move(item)).second) return false;  // duplicate
            skip();
            if (i_ >= s_.size()) return false;
            char c = s_[i_++];
            if (c == '}') break;
            if (c != ',') return false;
        }
        out.v = std::move(o);
        return true;
    }

    const std::string& s_;
    size_t i_ = 0;
};

}  // namespace

std::optional<Json> Json::parse(const std::string& text) {
    Parser p(text);
    Json out;
    if (!p.value(out) || !p.atEnd()) return std::nullopt;
    return out;
}

}  // namespace replay_test
