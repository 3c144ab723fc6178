/*
 * Keeps a list of nodes and calls update() on those in the running scene, while letting them
 * schedule or unschedule during the walk.
 */
#include "engine/director/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

void Scheduler::schedule(Node* node) {
    for (const Entry& e : entries_)
        if (e.node == node) return;
    entries_.push_back({node, frame_});
}

void Scheduler::unschedule(Node* node) {
    // Null out rather than erase: update() may be walking the list.
    for (Entry& e : entries_)
        if (e.node == node) e.node = nullptr;
}

void Scheduler::update(float dt) {
    // Indices and a fixed count, because a node's update may append entries and move the storage.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Node* n = entries_[i].node;
        if (n && entries_[i].startFrame < frame_ && n->isInRunningScene()) n->update(dt);
    }
    std::erase_if(entries_, [](const Entry& e) { return e.node == nullptr; });
}

}  // namespace engine
