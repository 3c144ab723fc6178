#include "engine/actions/CallEach.h"

#include <algorithm>

namespace engine {

namespace {
double lastOf(const std::vector<double>& times) {
    return times.empty() ? 0.0 : std::max(0.0, *std::max_element(times.begin(), times.end()));
}
}  // namespace

std::unique_ptr<CallEach> CallEach::create(std::vector<double> times,
                                           std::function<void(size_t)> fn) {
    return std::make_unique<CallEach>(std::move(times), std::move(fn));
}

CallEach::CallEach(std::vector<double> times, std::function<void(size_t)> fn)
    : FiniteTimeAction(lastOf(times)), times_(std::move(times)), fn_(std::move(fn)) {}

void CallEach::start(Node* target) {
    FiniteTimeAction::start(target);
    next_ = 0;
}

void CallEach::update(float /*t*/) {
    // The times are compared with the running sum itself, as a wait compares its own: the
    // progress, a float, would end some of them a frame off (it may round up to 1 early).
    while (next_ < times_.size() && reached(times_[next_])) {
        const size_t k = next_++;
        if (fn_) fn_(k);
        if (isStopped()) return;
    }
}

}  // namespace engine
