#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"

namespace engine {

namespace {
// The start frame of an action that waits for its node to join the manager.
constexpr uint64_t kHeld = UINT64_MAX;
}  // namespace

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::add(Node* target, std::unique_ptr<Action> action) {
    action->startFrame_ = frame_;
    action->start(target);
    target->actions_.push_back(std::move(action));
    if (!target->hasActionsEntry_) {
        target->hasActionsEntry_ = true;
        target->actionsSlot_ = targets_.size();
        targets_.push_back(target);
    }
}

void ActionManager::hold(Node* target, std::unique_ptr<Action> action) {
    action->startFrame_ = kHeld;
    action->start(target);
    target->actions_.push_back(std::move(action));
}

void ActionManager::dropHeld(Node* target) {
    // Nothing steps a node in no scene the engine runs, so none of these is mid-step.
    target->actions_.takeAll([](std::unique_ptr<Action>) {});
}

void ActionManager::adopt(Node* target) {
    if (target->actions_.empty()) return;
    for (size_t i = 0; i < target->actions_.size(); ++i)
        if (target->actions_[i]->startFrame_ == kHeld) target->actions_[i]->startFrame_ = frame_;
    if (!target->hasActionsEntry_) {
        target->hasActionsEntry_ = true;
        target->actionsSlot_ = targets_.size();
        targets_.push_back(target);
    }
}

void ActionManager::stopAll(Node* target) {
    if (target->hasActionsEntry_) firstGap_ = std::min(firstGap_, target->actionsSlot_);
    // The action being stepped may be the one that stops its own node, so stopped actions
    // live on until the frame's safe point.
    target->actions_.takeAll([&](std::unique_ptr<Action> a) {
        a->markStopped();
        retired_.push_back(std::move(a));
    });
}

void ActionManager::forget(Node* target) {
    stopAll(target);
    if (!target->hasActionsEntry_) return;
    target->hasActionsEntry_ = false;
    targets_[target->actionsSlot_] = nullptr;
    firstGap_ = std::min(firstGap_, target->actionsSlot_);
}

void ActionManager::update(double dt, const Node* running) {
    const uint64_t frame = frame_;
    const size_t count = targets_.size();
    for (size_t i = 0; i < count; ++i) {
        // The nodes and actions are all over the heap: ask for the next ones while this one
        // steps (a hint only; it changes nothing of what is stepped).
        if (i + 2 < count)
            if (const Node* ahead = targets_[i + 2]) __builtin_prefetch(&ahead->actions_);
        if (i + 1 < count)
            if (const Node* next = targets_[i + 1]; next && !next->actions_.empty())
                __builtin_prefetch(next->actions_.front());
        Node* n = targets_[i];
        if (!n) continue;  // forgotten, and noted as a gap then
        if (n->actions_.empty()) {
            firstGap_ = std::min(firstGap_, i);
            continue;
        }
        if (n->root() != running) continue;
        for (size_t j = 0; j < n->actions_.size(); ++j) {
            Action* a = n->actions_[j];
            if (a->startFrame_ >= frame || a->isDone()) continue;
            a->step(dt);
        }
        n->actions_.eraseIf([](const Action& a) { return a.isDone(); });
        if (n->actions_.empty()) firstGap_ = std::min(firstGap_, i);
    }
    // Targets added during the pass stay behind the old ones; each keeps its new slot. Those
    // before the first gap are where they were (most frames a thousand spinning balls).
    if (firstGap_ >= targets_.size()) {
        firstGap_ = SIZE_MAX;
        return;
    }
    size_t kept = firstGap_;
    for (size_t i = firstGap_; i < targets_.size(); ++i) {
        Node* n = targets_[i];
        if (n && n->actions_.empty()) n->hasActionsEntry_ = false;
        if (!n || !n->hasActionsEntry_) continue;
        n->actionsSlot_ = kept;
        targets_[kept++] = n;
    }
    targets_.resize(kept);
    firstGap_ = SIZE_MAX;
}

void ActionManager::collect() {
    retired_.clear();
}

}  // namespace engine
