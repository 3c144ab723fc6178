#include "engine/actions/RepeatForever.h"

namespace engine {

std::unique_ptr<RepeatForever> RepeatForever::create(std::unique_ptr<FiniteTimeAction> inner) {
    return std::make_unique<RepeatForever>(std::move(inner));
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    if (inner_) inner_->start(target);
}

double RepeatForever::step(double dt) {
    if (!inner_) return 0;
    double left = inner_->step(dt);
    while (inner_->isDone() && !isStopped()) {
        inner_->start(target_);
        // A cycle that takes no time would spin for ever in one frame: run it once a frame.
        if (inner_->duration() <= 0) break;
        const double before = left;
        left = inner_->step(left);
        if (inner_->isDone() && left >= before && !isStopped()) {
            inner_->start(target_);
            break;
        }
    }
    return 0;
}

void RepeatForever::markStopped() {
    Action::markStopped();
    if (inner_) inner_->markStopped();
}

}  // namespace engine
