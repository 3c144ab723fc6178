#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The settings store: typed reads with defaults, writes and flush, in one file. An empty path
// keeps the settings in memory only. The file is read once, when the store is made; a
// missing file reads as defaults. A damaged one reads as defaults too: it is moved aside to
// the first free `<path>.bad`, `<path>.bad.2`, ... (no copy is ever replaced) and reported
// once on stderr. One that cannot be read (no permission, a folder, a pipe or device, more
// than 1 MiB) is reported and left alone: defaults are used, and the settings of this
// session stay in memory, so that a file that may be valid is never overwritten. Nothing
// here throws.
//
// One store writes a folder: it holds a lock on `<path>.lock` for its whole life. A store
// made while another (in any process) holds it says so once on stderr, reads the file and
// keeps this session's settings in memory: it writes, moves and removes nothing.
class KeyValueStore {
  public:
    explicit KeyValueStore(std::string filePath);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A key stored with the other type reads as the default.
    bool getBool(const std::string& key, bool defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    // Writes the file atomically (AtomicFile); false when it could not (the values stay in
    // memory; the first failure is reported on stderr), when the file there could not be
    // read or when the store does not own its folder. Does nothing when nothing changed
    // since the last flush.
    bool flush();

    // Whether this store holds its folder's lock: what else the program keeps in that folder
    // it writes only when this is true.
    bool ownsFolder() const;

    // Whether a file named `name` beside a store file named `storeName` is one of the
    // store's own: the file itself, its lock, its temporary files (and the old fixed
    // temporary name) and its damaged copies. Bare names, no folder.
    static bool isOwnFileName(std::string_view name, std::string_view storeName);

    // Hears every write as key and value text (traces).
    void setWriteObserver(std::function<void(const std::string&, const std::string&)> observer);

    // Called during flush once the new file is written and synced, just before it replaces
    // the old one: tests end a process there to show that a crash loses nothing flushed.
    void setBeforeReplaceHook(std::function<void()> hook);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
