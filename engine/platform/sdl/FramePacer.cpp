#include "engine/platform/sdl/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace engine {

int FramePacer::advance(double elapsedSeconds) {
    double elapsed = std::max(0.0, elapsedSeconds);
    const double whole = std::round(elapsed / frame_);
    if (whole >= 1 && std::fabs(elapsed - whole * frame_) < kSnapTolerance)
        elapsed = whole * frame_;
    accumulated_ = std::min(accumulated_ + elapsed, (kMaxCatchUp + 1) * frame_);
    // A hair of slack so that exactly one frame's time always pays out one frame.
    int due = static_cast<int>(std::floor(accumulated_ / frame_ + 1e-9));
    due = std::min(due, kMaxCatchUp);
    accumulated_ = std::max(0.0, accumulated_ - due * frame_);
    // What could not be caught up is dropped rather than carried into the next frames.
    accumulated_ = std::min(accumulated_, frame_);
    return due;
}

}  // namespace engine
