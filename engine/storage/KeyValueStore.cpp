#include "engine/storage/KeyValueStore.h"

#include <map>

namespace engine {

// Placeholder until the file-backed store lands: memory only.
struct KeyValueStore::Impl {
    std::map<std::string, std::string> values;
    std::function<void(const std::string&, const std::string&)> observer;
};

KeyValueStore::KeyValueStore(std::string) : impl_(std::make_unique<Impl>()) {}
KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::getBool(const std::string& key, bool d) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? d : it->second == "true";
}
int KeyValueStore::getInt(const std::string& key, int d) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? d : std::stoi(it->second);
}
void KeyValueStore::setBool(const std::string& key, bool v) {
    impl_->values[key] = v ? "true" : "false";
    if (impl_->observer) impl_->observer(key, impl_->values[key]);
}
void KeyValueStore::setInt(const std::string& key, int v) {
    impl_->values[key] = std::to_string(v);
    if (impl_->observer) impl_->observer(key, impl_->values[key]);
}
bool KeyValueStore::flush() {
    return true;
}
void KeyValueStore::setWriteObserver(
    std::function<void(const std::string&, const std::string&)> o) {
    impl_->observer = std::move(o);
}

}  // namespace engine
