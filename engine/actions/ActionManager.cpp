#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/actions/SpinCohort.h"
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
    // A cohort's member keeps its place in the cohort.
    if (target->cohort_) {
        target->cohort_->actionAdded(*target);
        return;
    }
    if (!target->hasActionsEntry_) {
        target->hasActionsEntry_ = true;
        target->actionsSlot_ = targets_.size();
        targets_.push_back(target);
    }
}

bool ActionManager::runSharedSpin(Node& node, double duration, float degrees) {
    // Only a node without a place of its own in the list would take the next place, where a
    // cohort at the end of the list stands for it.
    if (node.hasActions() || node.isCohort_) return false;
    Node* last = targets_.empty() ? nullptr : targets_.back();
    if (last && last->isCohort_) {
        auto* cohort = static_cast<SpinCohort*>(last);
        if (cohort->accepts(node, duration, degrees, frame_)) return cohort->join(node);
    }
    auto cohort = std::make_unique<SpinCohort>(*this, *node.root(), duration, degrees,
                                               node.rotation(), frame_);
    if (!cohort->join(node)) return false;
    SpinCohort* raw = cohort.get();
    cohorts_.push_back(std::move(cohort));
    add(raw, raw->makeStep());
    return true;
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
    if (target->cohort_) target->cohort_->stopTurn(*target);
}

void ActionManager::forget(Node* target) {
    stopAll(target);
    if (target->cohort_) target->cohort_->leave(*target);
    if (!target->hasActionsEntry_) return;
    target->hasActionsEntry_ = false;
    targets_[target->actionsSlot_] = nullptr;
    firstGap_ = std::min(firstGap_, target->actionsSlot_);
}

void ActionManager::update(double dt, const Node* running) {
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
        const Node* root = n->isCohort_ ? static_cast<SpinCohort*>(n)->sceneRoot() : n->root();
        if (root != running) continue;
        stepActions(*n, dt);
        if (n->actions_.empty()) firstGap_ = std::min(firstGap_, i);
    }
    // A cohort's member goes where a node's place would: with nothing left to run now.
    for (auto& cohort : cohorts_) cohort->compact();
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

void ActionManager::stepActions(Node& n, double dt) {
    const uint64_t frame = frame_;
    for (size_t j = 0; j < n.actions_.size(); ++j) {
        Action* a = n.actions_[j];
        if (a->startFrame_ >= frame || a->isDone()) continue;
        a->step(dt);
        // A cohort's member that took its spin over as its own in this step has it first now.
        if (j < n.actions_.size() && n.actions_[j] != a)
            for (size_t k = 0; k < n.actions_.size(); ++k)
                if (n.actions_[k] == a) j = k;
    }
    n.actions_.eraseIf([](const Action& a) { return a.isDone(); });
}

void ActionManager::collect() {
    retired_.clear();
    std::erase_if(cohorts_, [](const std::unique_ptr<SpinCohort>& c) {
        return c->actions_.empty() && !c->hasActionsEntry_;
    });
}

}  // namespace engine
