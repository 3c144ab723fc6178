#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The settings store: typed reads with defaults, writes and flush, in one file. An empty path
// keeps the settings in memory only.
class KeyValueStore {
  public:
    explicit KeyValueStore(std::string filePath);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool getBool(const std::string& key, bool defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    // Writes the file atomically; false when it could not (the values stay in memory).
    bool flush();

    // Hears every write as key and value text (traces).
    void setWriteObserver(std::function<void(const std::string&, const std::string&)> observer);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
