/*
 * Works through a list of actions, with running_ pointing at the one whose turn it is. step feeds
 * it time and, when it ends, starts the next with what is left over; update turns eased progress
 * into such a step. start rewinds all of this state, so the sequence can run again.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {
// Null entries and negative durations add nothing to the total.
double totalDuration(const std::vector<std::unique_ptr<FiniteTimeAction>>& list) {
    return std::accumulate(list.begin(), list.end(), 0.0, [](double sum, const auto& a) {
        return sum + (a ? std::max(a->duration(), 0.0) : 0.0);
    });
}
}  // namespace

std::unique_ptr<Sequence> Sequence::create(std::vector<std::unique_ptr<FiniteTimeAction>> list) {
    return std::make_unique<Sequence>(std::move(list));
}

// The base is initialised before actions_, so the total is taken while the list still holds its
// actions.
Sequence::Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> list)
    : FiniteTimeAction(totalDuration(list)), actions_(std::move(list)) {
    std::erase(actions_, nullptr);
    running_ = actions_.empty() ? nullptr : actions_.front().get();
}

void Sequence::start(Node* target) {
    FiniteTimeAction::start(target);
    current_ = 0;
    seekTime_ = 0;
    finished_ = false;
    running_ = actions_.empty() ? nullptr : actions_.front().get();
    if (running_) running_->start(target);
}

double Sequence::step(double dt) {
    if (finished_) return dt;
    double left = dt;
    while (running_) {
        FiniteTimeAction& a = *running_;
        left = a.step(left);
        // A callback may have removed our node or stopped us: nothing more may run.
        if (isStopped()) return 0;
        if (!a.isDone()) return 0;
        running_ = ++current_ < actions_.size() ? actions_[current_].get() : nullptr;
        if (running_) running_->start(target_);
    }
    finished_ = true;
    // Time the last action did not use goes back to the caller.
    return left;
}

void Sequence::markStopped() {
    FiniteTimeAction::markStopped();
    for (auto& a : actions_) a->markStopped();
}

void Sequence::update(float t) {
    if (finished_) return;
    // At the end, a step longer than what is left finishes every remaining action.
    const double to = t >= 1 ? duration() + 1 : t * duration();
    if (to <= seekTime_) return;
    // With a duration of 3, t = 0.5 seeks to 1.5; coming from 1.2, the step is 0.3.
    const double dt = to - seekTime_;
    seekTime_ = to;
    step(dt);
}

}  // namespace engine
