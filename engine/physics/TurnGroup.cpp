#include "engine/physics/TurnGroup.h"

#include <algorithm>

#include "engine/physics/NativeBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

TurnGroup::~TurnGroup() {
    for (NativeBody* n : members_)
        if (n) n->group = nullptr;
    if (world_) world_->forgetGroup(*this);
}

void TurnGroup::turned(size_t first, size_t count) {
    if (world_) world_->groupTurned(*this, first, count);
}

void TurnGroup::add(NativeBody& n, size_t index) {
    if (members_.size() <= index) members_.resize(index + 1, nullptr);
    members_[index] = &n;
    n.group = this;
    n.groupIndex = index;
}

void TurnGroup::remove(NativeBody& n) {
    if (n.groupIndex < members_.size() && members_[n.groupIndex] == &n)
        members_[n.groupIndex] = nullptr;
    n.group = nullptr;
}

void TurnGroup::worldGone() {
    world_ = nullptr;
    members_.clear();
}

void TurnGroup::noteRun(size_t first, size_t count, uint64_t window, uint64_t at) {
    if (window != window_) {
        window_ = window;
        runs_.clear();
    }
    // Stepped twice before the world steps (it did not step in between): the first turns of
    // the window are the ones that count.
    if (!runs_.empty() && first < runs_.back().first + runs_.back().count) return;
    runs_.push_back({first, count, at});
}

uint64_t TurnGroup::placeOf(size_t index, uint64_t window) const {
    if (window != window_) return 0;
    // Runs come in order of their members, once each a frame.
    auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                  [](size_t i, const Run& r) { return i < r.first; });
    if (after == runs_.begin()) return 0;
    const Run& r = *std::prev(after);
    return index < r.first + r.count ? r.at + (index - r.first) : 0;
}

}  // namespace engine
