#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

// Values by string key, the least recently used dropped first once there are more than
// `capacity` entries or their costs add up to more than `budget`.
template <class Value>
class LruCache {
  public:
    LruCache(size_t capacity, size_t budget) : capacity_(capacity), budget_(budget) {}

    // The value, now the most recently used; nullptr when it is not kept.
    const Value* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->value;
    }
    // A value costing more than the whole budget is not kept.
    void put(const std::string& key, Value value, size_t cost = 0) {
        if (cost > budget_) return;
        if (auto it = index_.find(key); it != index_.end()) drop(it->second);
        entries_.push_front({key, std::move(value), cost});
        index_[key] = entries_.begin();
        spent_ += cost;
        while (entries_.size() > capacity_ || spent_ > budget_) drop(std::prev(entries_.end()));
    }
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::string key;
        Value value;
        size_t cost;
    };
    void drop(typename std::list<Entry>::iterator it) {
        spent_ -= it->cost;
        index_.erase(it->key);
        entries_.erase(it);
    }

    size_t capacity_, budget_, spent_ = 0;
    std::list<Entry> entries_;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

}  // namespace engine
