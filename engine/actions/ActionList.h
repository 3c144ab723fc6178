#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// A node's running actions, in the order they were started. Most nodes run one or two (every
// ball in flight spins; a particle moves and fades), so the first two sit in the node itself:
// the frame's action pass finds them in the node's own cache lines instead of in a buffer of
// their own elsewhere on the heap.
class ActionList {
  public:
    static constexpr size_t kInNode = 2;

    bool empty() const { return !inNode_[0]; }
    size_t size() const { return inNode_[1] ? kInNode + rest_.size() : inNode_[0] ? 1 : 0; }
    Action* front() const { return inNode_[0].get(); }
    Action* operator[](size_t i) const {
        return i < kInNode ? inNode_[i].get() : rest_[i - kInNode].get();
    }

    void push_back(std::unique_ptr<Action> action) {
        if (!inNode_[0])
            inNode_[0] = std::move(action);
        else if (!inNode_[1])
            inNode_[1] = std::move(action);
        else
            rest_.push_back(std::move(action));
    }

    // Hands every action to `take` in order and leaves the list empty.
    template <class F>
    void takeAll(F&& take) {
        for (auto& a : inNode_)
            if (a) take(std::move(a));
        for (auto& a : rest_) take(std::move(a));
        for (auto& a : inNode_) a.reset();
        rest_.clear();
    }

    // Drops the actions `gone` picks, keeping the others' order (as std::erase_if does).
    template <class Pred>
    void eraseIf(Pred&& gone) {
        const size_t n = size();
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i) {
            if (gone(*slot(i))) continue;
            if (kept != i) slot(kept) = std::move(slot(i));
            ++kept;
        }
        rest_.resize(kept > kInNode ? kept - kInNode : 0);
        for (size_t i = kept; i < kInNode; ++i) inNode_[i].reset();
    }

    template <class Pred>
    size_t countIf(Pred&& pred) const {
        size_t count = 0;
        for (size_t i = 0; i < size(); ++i) count += pred(*(*this)[i]) ? 1 : 0;
        return count;
    }

  private:
    std::unique_ptr<Action>& slot(size_t i) {
        return i < kInNode ? inNode_[i] : rest_[i - kInNode];
    }

    // Filled in order: a slot is empty only when every later one is, and rest_ is empty until
    // both are taken.
    std::unique_ptr<Action> inNode_[kInNode];
    std::vector<std::unique_ptr<Action>> rest_;
};

}  // namespace engine
