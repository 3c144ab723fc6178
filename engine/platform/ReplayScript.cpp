#include "engine/platform/ReplayScript.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "engine/storage/RegularFile.h"

namespace engine {

namespace {

using Kind = ScriptCommand::Kind;

struct CommandName {
    const char* name;
    Kind kind;
};

constexpr CommandName kCommands[] = {
    {"touch-begin", Kind::TouchBegin},
    {"touch-move", Kind::TouchMove},
    {"touch-end", Kind::TouchEnd},
    {"touch-cancel", Kind::TouchCancel},
    {"key-release", Kind::KeyReleaseBack},
    {"host-language", Kind::HostLanguage},
    {"host-phone", Kind::HostPhone},
    {"host-login", Kind::HostLogin},
    {"background", Kind::Background},
    {"foreground", Kind::Foreground},
    {"dump", Kind::Dump},
    {"screenshot", Kind::Screenshot},
    {"end", Kind::End},
};

const char* nameOf(Kind kind) {
    for (const CommandName& c : kCommands)
        if (c.kind == kind) return c.name;
    return "?";
}

// What a command takes after its name, for messages.
const char* argumentsOf(Kind kind) {
    switch (kind) {
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            return "ID X Y";
        case Kind::KeyReleaseBack:
            return "back";
        case Kind::HostLanguage:
            return "N";
        case Kind::HostPhone:
        case Kind::HostLogin:
            return "0 or 1";
        case Kind::Screenshot:
            return "FILE";
        default:
            return "";
    }
}

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A comment starts at a '#' that begins a word, so a screenshot file may still hold one.
std::string_view stripComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

bool isPlainRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '~') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

template <class T>
bool parseInteger(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool parseCoordinate(std::string_view text, float& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() &&
           std::isfinite(out);
}

void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

uint64_t getVarint(const std::vector<uint8_t>& in, size_t& at) {
    uint64_t v = 0;
    for (int shift = 0; at < in.size(); shift += 7) {
        const uint8_t b = in[at++];
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) break;
    }
    return v;
}

// Small negative ids and values stay small.
uint64_t zigzag(int v) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(v)) << 1) ^
           static_cast<uint64_t>(v < 0 ? ~uint64_t{0} : 0);
}
int unzigzag(uint64_t v) {
    return static_cast<int>(static_cast<uint32_t>((v >> 1) ^ (~(v & 1) + 1)));
}

void putFloat(std::vector<uint8_t>& out, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}
float getFloat(const std::vector<uint8_t>& in, size_t& at) {
    uint32_t bits = 0;
    for (int i = 0; i < 4 && at < in.size(); ++i)
        bits |= static_cast<uint32_t>(in[at++]) << (8 * i);
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool isTouch(Kind kind) {
    return kind == Kind::TouchBegin || kind == Kind::TouchMove || kind == Kind::TouchEnd ||
           kind == Kind::TouchCancel;
}

bool isHostValue(Kind kind) {
    return kind == Kind::HostLanguage || kind == Kind::HostPhone || kind == Kind::HostLogin;
}

std::string normalName(std::string_view file) {
    return std::filesystem::path(file).lexically_normal().string();
}

std::string formatFloat(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

std::optional<ReplayScript> ReplayScript::load(const std::string& path, std::string& error) {
    std::string text, why;
    switch (RegularFile::read(path, kMaxBytes, text, why)) {
        case RegularFile::Status::Ok:
            return parse(text, path, error);
        case RegularFile::Status::Missing:
            error = path + ": cannot read the script: no such file";
            break;
        case RegularFile::Status::Folder:
            error = path + ": cannot read the script: it is a folder, not a file";
            break;
        case RegularFile::Status::NotRegular:
            error =
                path + ": cannot read the script: it is not a regular file (a pipe or a device)";
            break;
        case RegularFile::Status::TooLarge:
            error = path + ": cannot read the script: it is larger than " +
                    std::to_string(kMaxBytes >> 20) + " MiB, which no script is";
            break;
        case RegularFile::Status::Failed:
            error = path + ": cannot read the script: " + why;
            break;
    }
    return std::nullopt;
}

std::optional<ReplayScript> ReplayScript::parse(const std::string& text,
                                                const std::string& fileName, std::string& error) {
    ReplayScript script;
    int lineNo = 0;
    int lastFrameLine = 0;
    bool sawCommand = false;
    bool sawEnd = false;
    uint64_t lastFrame = 0;
    // Screenshot files by the hash of their normal form, with where each is kept and the line
    // that named it: files are created afresh, so a second use of a name could only fail
    // when the replay gets there. Only the hash and two numbers a name: a script of many
    // screenshots parses in little more memory than its text.
    std::unordered_multimap<size_t, std::pair<size_t, int>> shots;
    // The packed form of common lines is well under half their text.
    script.packed_.reserve(text.size() / 2);
    auto fail = [&](const std::string& message) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + message;
        return std::nullopt;
    };

    std::string_view rest = text;
    while (!rest.empty()) {
        size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto words = splitWords(stripComment(line));
        if (words.empty()) continue;

        if (words[0] == "seed") {
            if (sawCommand || script.seed_) return fail("'seed' must come first, and only once");
            uint64_t seed = 0;
            if (words.size() != 2 || !parseInteger(words[1], seed))
                return fail("expected 'seed N' with N a non-negative integer");
            script.seed_ = seed;
            sawCommand = true;
            continue;
        }
        sawCommand = true;

        ScriptCommand c;
        c.line = lineNo;
        if (!parseInteger(words[0], c.frame)) {
            return fail("expected a frame number, not '" + std::string(words[0]) + "'");
        }
        if (c.frame > kLastFrame)
            return fail("frame " + std::to_string(c.frame) +
                        " is beyond the last frame a script may name, " +
                        std::to_string(kLastFrame) + " (a day of play)");
        if (words.size() < 2) return fail("expected a command after the frame number");
        if (sawEnd) return fail("nothing may follow 'end'");
        if (script.count_ > 0 && c.frame < lastFrame) {
            return fail("frame " + std::to_string(c.frame) + " is before frame " +
                        std::to_string(lastFrame) + " of line " + std::to_string(lastFrameLine));
        }

        std::string_view name = words[1];
        bool known = false;
        for (const CommandName& k : kCommands)
            if (name == k.name) {
                c.kind = k.kind;
                known = true;
            }
        if (!known) return fail("unknown command '" + std::string(name) + "'");

        auto args = std::vector<std::string_view>(words.begin() + 2, words.end());
        auto expected = [&]() {
            std::string usage = std::string(nameOf(c.kind));
            std::string a = argumentsOf(c.kind);
            return fail("expected '" + usage + (a.empty() ? "" : " " + a) + "'");
        };
        switch (c.kind) {
            case Kind::TouchBegin:
            case Kind::TouchMove:
            case Kind::TouchEnd:
            case Kind::TouchCancel:
                if (args.size() != 3) return expected();
                // Any integer: a recording keeps whatever id the device gave a finger.
                if (!parseInteger(args[0], c.touchId))
                    return fail("expected a touch id (an integer), not '" + std::string(args[0]) +
                                "'");
                if (!parseCoordinate(args[1], c.location.x) ||
                    !parseCoordinate(args[2], c.location.y))
                    return fail("expected X and Y in design points, not '" + std::string(args[1]) +
                                " " + std::string(args[2]) + "'");
                break;
            case Kind::KeyReleaseBack:
                if (args.size() != 1 || args[0] != "back") return expected();
                break;
            case Kind::HostLanguage:
                if (args.size() != 1) return expected();
                if (!parseInteger(args[0], c.value))
                    return fail("expected a language index, not '" + std::string(args[0]) + "'");
                break;
            case Kind::HostPhone:
            case Kind::HostLogin:
                if (args.size() != 1 || (args[0] != "0" && args[0] != "1")) return expected();
                c.value = args[0] == "1";
                break;
            case Kind::Screenshot:
                if (args.size() != 1) return expected();
                // Scripts travel with bug reports: one must not write outside the folder the
                // replay runs in.
                if (!isPlainRelativePath(args[0]))
                    return fail(
                        "expected a screenshot file inside the current folder (no '/' "
                        "in front, no '..'), not '" +
                        std::string(args[0]) + "'");
                // A NUL would cut the name short where the file is made, and a trailing
                // carriage return would not survive being written out again.
                for (char ch : args[0])
                    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
                        return fail("expected a screenshot file name without control characters");
                // One ending in '/' or '.' names a folder, and no picture can be made there:
                // better said now than after the run.
                if (const auto name = std::filesystem::path(args[0]).lexically_normal().filename();
                    name.empty() || name == ".")
                    return fail("expected a screenshot file name, not the folder '" +
                                std::string(args[0]) + "'");
                c.file = args[0];
                {
                    const std::string normal = normalName(c.file);
                    const size_t hash = std::hash<std::string>{}(normal);
                    auto [from, to] = shots.equal_range(hash);
                    for (auto it = from; it != to; ++it)
                        if (normalName(script.names_.c_str() + it->second.first) == normal)
                            return fail("the screenshot '" + c.file +
                                        "' is already taken on line " +
                                        std::to_string(it->second.second) +
                                        "; each needs a file of its own");
                    shots.emplace(hash, std::pair{script.names_.size(), lineNo});
                }
                break;
            default:
                if (!args.empty()) return expected();
        }
        if (c.kind == Kind::End) sawEnd = true;
        lastFrameLine = lineNo;
        lastFrame = c.frame;
        script.append(c);
    }
    // What the reserve above left over goes back, unless it is little.
    if (script.packed_.capacity() > 2 * script.packed_.size() + 4096)
        script.packed_.shrink_to_fit();
    return script;
}

void ReplayScript::append(const ScriptCommand& c) {
    packed_.push_back(static_cast<uint8_t>(c.kind));
    putVarint(packed_, c.frame - lastFrame_);
    putVarint(packed_, static_cast<uint64_t>(c.line - lastLine_));
    lastFrame_ = c.frame;
    lastLine_ = c.line;
    if (isTouch(c.kind)) {
        putVarint(packed_, zigzag(c.touchId));
        putFloat(packed_, c.location.x);
        putFloat(packed_, c.location.y);
    } else if (isHostValue(c.kind)) {
        putVarint(packed_, zigzag(c.value));
    } else if (c.kind == Kind::Screenshot) {
        putVarint(packed_, names_.size());
        names_ += c.file;
        names_ += '\0';
    }
    ++count_;
}

std::vector<ScriptCommand> ReplayScript::commands() const {
    std::vector<ScriptCommand> all;
    all.reserve(count_);
    for (Cursor c = cursor(); !c.atEnd(); c.advance()) all.push_back(c.current());
    return all;
}

ReplayScript::Cursor::Cursor(const ReplayScript* script)
    : script_(script), left_(script ? script->count_ : 0) {
    if (left_) decode();
}

void ReplayScript::Cursor::advance() {
    if (left_ == 0) return;
    if (--left_) decode();
}

void ReplayScript::Cursor::decode() {
    const std::vector<uint8_t>& in = script_->packed_;
    ScriptCommand c;
    c.kind = static_cast<Kind>(in[at_++]);
    lastFrame_ += getVarint(in, at_);
    lastLine_ += static_cast<int>(getVarint(in, at_));
    c.frame = lastFrame_;
    c.line = lastLine_;
    if (isTouch(c.kind)) {
        c.touchId = unzigzag(getVarint(in, at_));
        c.location.x = getFloat(in, at_);
        c.location.y = getFloat(in, at_);
    } else if (isHostValue(c.kind)) {
        c.value = unzigzag(getVarint(in, at_));
    } else if (c.kind == Kind::Screenshot) {
        c.file = script_->names_.c_str() + getVarint(in, at_);
    }
    current_ = std::move(c);
}

std::string ReplayScript::formatSeed(uint64_t seed) {
    return "seed " + std::to_string(seed);
}

std::string ReplayScript::format(const ScriptCommand& c) {
    std::string s = std::to_string(c.frame) + " " + nameOf(c.kind);
    switch (c.kind) {
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            // Appended piece by piece: GCC 12 at -O3 warns falsely on " " + std::string.
            s.append(" ").append(std::to_string(c.touchId));
            s.append(" ").append(formatFloat(c.location.x));
            s.append(" ").append(formatFloat(c.location.y));
            break;
        case Kind::KeyReleaseBack:
            s += " back";
            break;
        case Kind::HostLanguage:
        case Kind::HostPhone:
        case Kind::HostLogin:
            s.append(" ").append(std::to_string(c.value));
            break;
        case Kind::Screenshot:
            s.append(" ").append(c.file);
            break;
        default:
            break;
    }
    return s;
}

}  // namespace engine
