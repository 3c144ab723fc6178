#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frames are summed in double; without a tolerance six steps of 1/60 s fall just short of
// 0.1 s and a wait would end one frame late on some machines.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

void FiniteTimeAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    elapsedError_ = 0;
    done_ = false;
}

bool FiniteTimeAction::reached(double time) const {
    return time <= 0 || elapsed_ + kTimeEpsilon >= time;
}

double FiniteTimeAction::step(double dt) {
    if (done_) return dt;
    // Compensated (Neumaier) summation: a plain sum of 1/60 s frames is off by more than the
    // tolerance after an hour or so, and a long wait would end a frame early or late.
    const double sum = elapsed_ + dt;
    if (std::abs(elapsed_) >= std::abs(dt))
        elapsedError_ += (elapsed_ - sum) + dt;
    else
        elapsedError_ += (dt - sum) + elapsed_;
    elapsed_ = sum + elapsedError_;
    elapsedError_ -= elapsed_ - sum;
    if (reached(duration_)) {
        done_ = true;
        update(1.0f);
        return std::max(0.0, elapsed_ - std::max(duration_, 0.0));
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

}  // namespace engine
