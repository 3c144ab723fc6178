#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The settings store: typed reads with defaults, writes and flush, in one file. An empty path
// keeps the settings in memory only. The file is read once, when the store is made; a
// missing file reads as defaults, and a damaged or unreadable one too (it is moved aside
// to `<path>.bad` and reported once on stderr). Nothing here throws.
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
    // Writes the file atomically (a temporary file, fsync, rename); false when it could not
    // (the values stay in memory; the first failure is reported on stderr). Does nothing
    // when nothing changed since the last flush.
    bool flush();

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
