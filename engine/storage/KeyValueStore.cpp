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

#include "engine/storage/AtomicFile.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/RegularFile.h"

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

// A real file holds a handful of entries, a few hundred bytes; anything near this is not one.
constexpr size_t kMaxFileBytes = size_t{1} << 20;
// Damaged copies kept beside the store; past this many the oldest ones are enough.
constexpr int kMaxDamagedCopies = 1000;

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

// Moves a damaged file aside to the first free `<path>.bad`, `<path>.bad.2`, ... without
// ever replacing an earlier copy. Empty on success, else why not.
std::string moveAside(const std::string& path, std::string& aside) {
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        aside = path + ".bad" + (n == 1 ? std::string() : "." + std::to_string(n));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return std::strerror(errno);
        // A file system without a no-replace rename: a link never replaces either.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return {};
        }
        if (errno != EEXIST) return std::strerror(errno);
    }
    return "every name up to " + aside + " is taken";
}

}  // namespace

struct KeyValueStore::Impl {
    std::string path;
    Entries entries;
    bool dirty = false;
    bool failureReported = false;
    bool badKeyReported = false;
    // The file there could not be read: it may hold the player's settings, so it is never
    // replaced, and this session's settings stay in memory.
    bool leaveFileAlone = false;
    // Held for the store's life: only its holder writes the folder. Without it the file is
    // read but nothing is written, so two games on one folder cannot undo each other.
    std::unique_ptr<FolderLock> lock;
    std::string notOwnedWhy;  // why there is no lock, for the first flush that needs one
    std::function<void(const std::string&, const std::string&)> observer;
    std::function<void()> beforeReplace;

    void claimFolder();
    void load();
    void set(const std::string& key, Value value);
    // Empty on success, else why the file could not be written.
    std::string write();
};

void KeyValueStore::Impl::load() {
    std::string text, error;
    RegularFile::Id id;
    std::string why;
    switch (RegularFile::read(path, kMaxFileBytes, text, error, &id)) {
        case RegularFile::Status::Missing:
            return;
        case RegularFile::Status::Ok: {
            if (auto parsed = parse(text)) {
                entries = std::move(*parsed);
                return;
            }
            // Kept aside rather than deleted: the player's settings may still be read from it
            // by hand. Only the very file that was read and found damaged.
            RegularFile::Id now;
            std::string aside, moved;
            if (!lock)
                moved = "left as it is: this game does not own the folder";
            else if (!RegularFile::idOf(path, now) || !(now == id))
                moved = "it was replaced while being read; left as it is";
            else if (std::string failed = moveAside(path, aside); failed.empty())
                moved = "moved to " + aside;
            else
                moved = "could not move it aside: " + failed;
            std::fprintf(stderr, "settings store: %s: damaged; using defaults (%s)\n", path.c_str(),
                         moved.c_str());
            return;
        }
        case RegularFile::Status::Folder:
            why = "a folder, not a file";
            break;
        case RegularFile::Status::NotRegular:
            why = "not a regular file (a pipe or a device)";
            break;
        case RegularFile::Status::TooLarge:
            why = "larger than " + std::to_string(kMaxFileBytes >> 20) +
                  " MiB, which no settings file is";
            break;
        case RegularFile::Status::Failed:
            why = "cannot be read: " + error;
            break;
    }
    leaveFileAlone = true;
    std::fprintf(stderr,
                 "settings store: %s: %s; using defaults, leaving it as it is (settings stay in "
                 "memory)\n",
                 path.c_str(), why.c_str());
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
    return AtomicFile::replace(path, serialise(entries), beforeReplace);
}

void KeyValueStore::Impl::claimFolder() {
    const std::string lockPath = path + ".lock";
    FolderLock::Status status = FolderLock::Status::Failed;
    std::string why;
    lock = FolderLock::acquire(lockPath, status, why);
    if (lock) {
        // The one writer now: what a writer killed mid-flush left behind can go.
        AtomicFile::removeLeftovers(path);
        return;
    }
    notOwnedWhy = lockPath + ": " + why;
    if (status != FolderLock::Status::InUse) return;  // said by the first flush that fails
    failureReported = true;
    std::fprintf(stderr,
                 "settings store: %s: in use by another game (it holds %s); this one keeps "
                 "its settings in memory and writes nothing\n",
                 path.c_str(), lockPath.c_str());
}

KeyValueStore::KeyValueStore(std::string filePath) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(filePath);
    if (impl_->path.empty()) return;
    impl_->claimFolder();
    impl_->load();
}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::isOwnFileName(std::string_view name, std::string_view storeName) {
    if (name.substr(0, storeName.size()) != storeName) return false;
    const std::string_view rest = name.substr(storeName.size());
    if (rest.empty() || rest == ".lock" || rest == ".tmp" || rest == ".bad") return true;
    if (AtomicFile::isTemporaryName(name, storeName)) return true;
    constexpr std::string_view kCopy = ".bad.";
    if (rest.substr(0, kCopy.size()) != kCopy || rest.size() == kCopy.size()) return false;
    return rest.substr(kCopy.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

bool KeyValueStore::ownsFolder() const {
    return impl_->lock != nullptr;
}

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
    if (impl_->leaveFileAlone) return false;  // reported when the store was made
    std::string error = impl_->lock ? impl_->write() : impl_->notOwnedWhy;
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
