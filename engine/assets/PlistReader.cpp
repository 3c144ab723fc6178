/*
 * Turns property-list XML into a tree of PlistValue, or into one message with a line number.
 * PlistReader::parse hands the text to a Walker, which has pugixml build a document, checks that
 * it holds a single plist element with a single value, and then descends through value and dict,
 * with text and decode gathering character data. A failed check returns false and the callers pass
 * that straight up, so the first problem ends the walk. The source text is kept beside the parsed
 * tree because messages count their lines in it.
 */
#include "engine/assets/PlistReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace engine {

// A linear search. The pointer leads into entries, so adding to the dictionary may leave it
// dangling. Null means either a missing key or a value that is no dictionary.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (type != Type::Dict) return nullptr;
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

namespace {

// Deep enough for any real list; a hostile file stops here instead of at the stack's end.
constexpr int kMaxDepth = 64;

// The result is a view into the caller's characters and may be empty.
std::string_view trim(std::string_view t) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    return t;
}

// Does no checking of its own: decode has already refused surrogates and values above 0x10FFFF.
// For example, 0x20AC takes the three-byte branch and becomes E2 82 AC.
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

// pugixml reads the XML; this walks its tree by the property-list rules. Entities are
// decoded here rather than by pugixml, which passes unknown ones through unchanged.
class Walker {
  public:
    // Keeps a view, not a copy, so the text must outlive the walker.
    explicit Walker(std::string_view xml) : xml_(xml) {}

    // The value is built in a local, so a half-filled tree is dropped on failure and the caller
    // gets nullopt.
    std::optional<PlistValue> document(std::string* error) {
        PlistValue v;
        if (!documentInto(v)) {
            if (error) *error = error_;
            return std::nullopt;
        }
        return v;
    }

  private:
    bool documentInto(PlistValue& v) {
        // A fragment, so that text outside the root element is kept and can be refused.
        const unsigned options = pugi::parse_cdata | pugi::parse_eol | pugi::parse_fragment;
        // With no flag for white-space-only text, the indentation between elements makes no nodes
        // and does not trip the "text inside" checks below. Comments and processing instructions
        // make none either.
        const pugi::xml_parse_result parsed =
            doc_.load_buffer(xml_.data(), xml_.size(), options, pugi::encoding_utf8);
        if (!parsed) return failAt(parsed.offset, parseError(parsed));
        pugi::xml_node root;
        for (pugi::xml_node n : doc_.children()) {
            if (n.type() == pugi::node_element && !root) {
                root = n;
            } else if (n.type() == pugi::node_element) {
                return fail(n, "a second element after </" + std::string(root.name()) + ">");
            } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
                return fail(n, root ? "text after </plist>" : "text where an element belongs");
            }
        }
        if (!root) return failAt(xml_.size(), "the file ends where a value belongs");
        if (std::strcmp(root.name(), "plist") != 0)
            return fail(root,
                        "the root element is <" + std::string(root.name()) + ">, not <plist>");
        pugi::xml_node only;
        for (pugi::xml_node n : root.children()) {
            if (n.type() != pugi::node_element) return fail(n, "text inside <plist>");
            if (only) return fail(n, "<plist> holds more than one value");
            only = n;
        }
        if (!only) return fail(root, "<plist> holds no value");
        // The top value has depth 0, so 65 levels pass and the next one is refused.
        return value(only, v, 0);
    }

    // Fills v from one element. Containers recurse with a greater depth; everything else is read
    // as character data first. After a false return v may be partly filled and must not be used.
    bool value(pugi::xml_node node, PlistValue& v, int depth) {
        if (depth > kMaxDepth) return fail(node, "values nested too deeply");
        const std::string name = node.name();
        using T = PlistValue::Type;
        if (name == "dict") {
            v.type = T::Dict;
            return dict(node, v, depth);
        }
        if (name == "array") {
            v.type = T::Array;
            for (pugi::xml_node n : node.children()) {
                if (n.type() != pugi::node_element) return fail(n, "text inside <array>");
                PlistValue item;
                if (!value(n, item, depth + 1)) return false;
                v.items.push_back(std::move(item));
            }
            return true;
        }
        // This comes before the name is judged, so an unknown element with a child is reported for
        // the child, not for its name.
        std::string t;
        if (!text(node, t)) return false;
        if (name == "true" || name == "false") {
            v.type = T::Boolean;
            v.boolean = name == "true";
            // fail returns false, so it can serve as the result of the whole expression.
            return trim(t).empty() || fail(node, "<" + name + "> must be empty");
        }
        if (name == "string" || name == "date" || name == "data") {
            // Dates and data stay as the text of the file; neither is interpreted here.
            v.type = name == "string" ? T::String : name == "date" ? T::Date : T::Data;
            v.text = std::move(t);
            return true;
        }
        if (name == "integer" || name == "real") {
            const std::string_view n = trim(t);
            const char* end = n.data() + n.size();
            std::from_chars_result got{};
            if (name == "integer") {
                v.type = T::Integer;
                got = std::from_chars(n.data(), end, v.integer);
            } else {
                v.type = T::Real;
                got = std::from_chars(n.data(), end, v.real);
            }
            // The number must use up the whole trimmed text: "12px" stops at the p and is refused,
            // as is a value out of range, which shows in ec.
            if (n.empty() || got.ec != std::errc() || got.ptr != end)
                return fail(node, "<" + name + "> holds \"" + t + "\"");
            return true;
        }
        return fail(node, "unknown element <" + name + ">");
    }

    // Reads the children as pairs, each key followed at once by its value. v.type must already be
    // Dict, since the search for duplicates goes through find, which answers null for any other
    // type.
    bool dict(pugi::xml_node node, PlistValue& v, int depth) {
        for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) return fail(n, "text inside <dict>");
            if (std::strcmp(n.name(), "key") != 0)
                return fail(n,
                            "<dict> holds <" + std::string(n.name()) + "> where a <key> belongs");
            std::string key;
            if (!text(n, key)) return false;
            if (v.find(key)) return fail(n, "key \"" + key + "\" twice in one <dict>");
            pugi::xml_node item = n.next_sibling();
            if (!item) return fail(n, "key \"" + key + "\" has no value");
            if (item.type() != pugi::node_element) return fail(item, "text inside <dict>");
            PlistValue entry;
            if (!value(item, entry, depth + 1)) return false;
            v.entries.emplace_back(std::move(key), std::move(entry));
            // Steps onto the value, so that the loop's own advance lands on the next key.
            n = item;
        }
        return true;
    }

    // Character data of a value: entities decoded, CDATA kept, no child elements.
    bool text(pugi::xml_node node, std::string& out) {
        for (pugi::xml_node n : node.children()) {
            if (n.type() == pugi::node_cdata) {
                // No decoding here: in CDATA an ampersand is an ordinary character.
                out += n.value();
            } else if (n.type() == pugi::node_pcdata) {
                if (!decode(n, out)) return false;
            } else {
                return fail(n, "an element inside <" + std::string(node.name()) + ">");
            }
        }
        return true;
    }

    // Decodes in a single pass and never looks again at what it wrote, so an escaped ampersand
    // followed by "lt;" gives the four characters of an entity, not a less-than sign.
    bool decode(pugi::xml_node n, std::string& out) {
        const std::string_view s = n.value();
        for (size_t i = 0; i < s.size();) {
            if (s[i] != '&') {
                out += s[i++];
                continue;
            }
            const size_t end = s.find(';', i);
            // The limit keeps a lone ampersand from pairing with a semicolon far off in the text.
            // The longest plain hexadecimal reference, #x10FFFF with its ampersand, measures 9.
            if (end == std::string_view::npos || end - i > 12) return fail(n, "a stray '&'");
            const std::string_view name = s.substr(i + 1, end - i - 1);
            i = end + 1;
            if (name == "amp") {
                out += '&';
            } else if (name == "lt") {
                out += '<';
            } else if (name == "gt") {
                out += '>';
            } else if (name == "quot") {
                out += '"';
            } else if (name == "apos") {
                out += '\'';
            } else if (name.size() > 1 && name[0] == '#') {
                // For "#x41" the digits are "41", read in base 16 as 65, the letter A; "#65" gives
                // the same in base 10.
                const bool hex = name[1] == 'x' || name[1] == 'X';
                const std::string_view digits = name.substr(hex ? 2 : 1);
                uint32_t cp = 0;
                auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp,
                                               hex ? 16 : 10);
                // Zero, surrogates and values past the end of Unicode are refused, and so are
                // trailing characters such as the z in "#12z".
                const bool valid = !digits.empty() && ec == std::errc() &&
                                   p == digits.data() + digits.size() && cp > 0 && cp <= 0x10FFFF &&
                                   (cp < 0xD800 || cp > 0xDFFF);
                if (!valid) return fail(n, "bad character reference &" + std::string(name) + ";");
                appendUtf8(out, cp);
            } else {
                return fail(n, "unknown entity &" + std::string(name) + ";");
            }
        }
        return true;
    }

    std::string parseError(const pugi::xml_parse_result& r) const {
        switch (r.status) {
            case pugi::status_bad_comment:
                return "a comment is not closed";
            case pugi::status_bad_cdata:
                return "a CDATA section is not closed";
            case pugi::status_bad_pi:
                return "a <? is not closed";
            case pugi::status_bad_doctype:
                return "<!DOCTYPE is not closed";
            case pugi::status_end_element_mismatch: {
                // pugixml points at the end tag that does not match, or at the file's end.
                const size_t at =
                    std::min(static_cast<size_t>(std::max<ptrdiff_t>(r.offset, 0)), xml_.size());
                // Searches backwards, so an offset inside the end tag still finds where that tag
                // opens, and the message can quote it whole.
                const size_t open = xml_.rfind("</", at);
                if (at >= xml_.size() || open == std::string_view::npos)
                    return "the file ends inside an element that is not closed";
                const size_t close = xml_.find('>', open);
                return "an end tag that matches no start tag: " +
                       std::string(xml_.substr(open, close == std::string_view::npos
                                                         ? std::string_view::npos
                                                         : close - open + 1));
            }
            default:
                return std::string("malformed XML (") + r.description() + ")";
        }
    }

    bool fail(pugi::xml_node n, const std::string& what) {
        return failAt(static_cast<size_t>(std::max<ptrdiff_t>(n.offset_debug(), 0)), what);
    }

    bool failAt(size_t offset, const std::string& what) {
        if (error_.empty()) {
            const size_t upTo = std::min(offset, xml_.size());
            const long line =
                1 + std::count(xml_.begin(), xml_.begin() + static_cast<long>(upTo), '\n');
            error_ = "line " + std::to_string(line) + ": " + what;
        }
        return false;
    }

    std::string_view xml_;
    // Owns the tree; the node handles passed between the methods are valid only as long as it
    // lives.
    pugi::xml_document doc_;
    std::string error_;
};

}  // namespace

std::optional<PlistValue> PlistReader::parse(std::string_view xml, std::string* error) {
    // The temporary walker lives until document has returned, which is as long as the view of xml
    // is needed.
    return Walker(xml).document(error);
}

PlistValue::PlistValue() = default;
PlistValue::PlistValue(const PlistValue&) = default;
// Being noexcept, the move lets a growing std::vector move its values instead of copying whole
// subtrees.
PlistValue::PlistValue(PlistValue&&) noexcept = default;
PlistValue& PlistValue::operator=(const PlistValue&) = default;
PlistValue& PlistValue::operator=(PlistValue&&) noexcept = default;
PlistValue::~PlistValue() = default;

}  // namespace engine
