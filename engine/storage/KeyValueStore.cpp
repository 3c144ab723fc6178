#include "engine/storage/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

namespace engine {

namespace {

// The file: a header line, one `key=type:value` line per entry, and an end line. Every line
// ends in a newline, so a file cut short anywhere lacks the end line and reads as damaged.
constexpr std::string_view kHeader = "settings 1";
constexpr std::string_view kEnd = "end";

enum class Type { Bool, Int };

struct Value {
    Type type;
    int number;  // 0 or 1 for a bool
};

using Entries = std::map<std::string, Value, std::less<>>;

bool storableKey(std::string_view key) {
    return !key.empty() && key.find_first_of("=\n\r", 0) == std::string_view::npos &&
           key.find('\0') == std::string_view::npos;
}

std::string valueText(const Value& v) {
    if (v.type == Type::Bool) return v.number ? "true" : "false";
    return std::to_string(v.number);
}

std::optional<Value> parseValue(std::string_view text) {
    if (text == "bool:true") return Value{Type::Bool, 1};
    if (text == "bool:false") return Value{Type::Bool, 0};
    constexpr std::string_view kInt = "int:";
    if (text.substr(0, kInt.size()) != kInt) return std::nullopt;
    std::string_view digits = text.substr(kInt.size());
    // Only what setInt writes: an optional minus and digits, no sign or space around them.
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return Value{Type::Int, n};
}

// Nullopt when the text is not exactly a file this store writes.
std::optional<Entries> parse(std::string_view text) {
    Entries entries;
    bool headerSeen = false, endSeen = false;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        if (nl == std::string_view::npos || endSeen) return std::nullopt;
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl + 1);
        if (!headerSeen) {
            if (line != kHeader) return std::nullopt;
            headerSeen = true;
            continue;
        }
        if (line == kEnd) {
            endSeen = true;
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        std::string_view key = line.substr(0, eq);
        std::optional<Value> value = parseValue(line.substr(eq + 1));
        if (!storableKey(key) || !value) return std::nullopt;
        if (!entries.emplace(std::string(key), *value).second) return std::nullopt;
    }
    if (!endSeen) return std::nullopt;
    return entries;
}

std::string serialise(const Entries& entries) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, value] : entries) {
        if (!storableKey(key)) continue;
        out += key;
        out += value.type == Type::Bool ? "=bool:" : "=int:";
        out += valueText(value);
        out += '\n';
    }
    out += kEnd;
    out += '\n';
    return out;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readFile(const std::string& path, std::string& text, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A folder that is not there holds no file either; flush reports it if it matters.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Failed;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

struct KeyValueStore::Impl {
    std::string path;
    Entries entries;
    bool dirty = false;
    bool failureReported = false;
    bool badKeyReported = false;
    std::function<void(const std::string&, const std::string&)> observer;
    std::function<void()> beforeReplace;

    void load();
    void set(const std::string& key, Value value);
    // Empty on success, else why the file could not be written.
    std::string write();
};

void KeyValueStore::Impl::load() {
    std::string text, error;
    switch (readFile(path, text, error)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Ok:
            if (auto parsed = parse(text)) {
                entries = std::move(*parsed);
                return;
            }
            error = "damaged";
            break;
        case ReadResult::Failed:
            break;
    }
    // Kept aside rather than deleted: the player's settings may still be read from it by hand.
    const std::string aside = path + ".bad";
    std::string moved = ::rename(path.c_str(), aside.c_str()) == 0
                            ? "moved to " + aside
                            : "could not move it aside: " + std::string(std::strerror(errno));
    std::fprintf(stderr, "settings store: %s: %s; using defaults (%s)\n", path.c_str(),
                 error.c_str(), moved.c_str());
}

void KeyValueStore::Impl::set(const std::string& key, Value value) {
    if (!storableKey(key) && !badKeyReported) {
        badKeyReported = true;
        std::fprintf(stderr,
                     "settings store: the key \"%s\" cannot be saved; it is kept in memory\n",
                     key.c_str());
    }
    auto [it, added] = entries.try_emplace(key, value);
    if (!added) {
        dirty = dirty || it->second.type != value.type || it->second.number != value.number;
        it->second = value;
    } else {
        dirty = true;
    }
    if (observer) observer(key, valueText(value));
}

std::string KeyValueStore::Impl::write() {
    const std::string data = serialise(entries);
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return temp + ": " + std::strerror(errno);
    if (!writeAll(fd, data) || ::fsync(fd) != 0) {
        std::string error = temp + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return error;
    }
    if (::close(fd) != 0) {
        std::string error = temp + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return error;
    }
    if (beforeReplace) beforeReplace();
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string error = path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return error;
    }
    // The rename itself lives in the folder; sync it so that it survives a power cut too.
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

KeyValueStore::KeyValueStore(std::string filePath) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(filePath);
    if (!impl_->path.empty()) impl_->load();
}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const {
    auto it = impl_->entries.find(key);
    if (it == impl_->entries.end() || it->second.type != Type::Bool) return defaultValue;
    return it->second.number != 0;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) const {
    auto it = impl_->entries.find(key);
    if (it == impl_->entries.end() || it->second.type != Type::Int) return defaultValue;
    return it->second.number;
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    impl_->set(key, Value{Type::Bool, value ? 1 : 0});
}

void KeyValueStore::setInt(const std::string& key, int value) {
    impl_->set(key, Value{Type::Int, value});
}

bool KeyValueStore::flush() {
    if (impl_->path.empty()) return true;
    if (!impl_->dirty) return true;
    std::string error = impl_->write();
    if (!error.empty()) {
        if (!impl_->failureReported)
            std::fprintf(stderr, "settings store: cannot save: %s; settings stay in memory\n",
                         error.c_str());
        impl_->failureReported = true;
        return false;
    }
    impl_->dirty = false;
    impl_->failureReported = false;
    return true;
}

void KeyValueStore::setWriteObserver(
    std::function<void(const std::string&, const std::string&)> observer) {
    impl_->observer = std::move(observer);
}

void KeyValueStore::setBeforeReplaceHook(std::function<void()> hook) {
    impl_->beforeReplace = std::move(hook);
}

}  // namespace engine
