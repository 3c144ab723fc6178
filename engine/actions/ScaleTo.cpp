/*
 * Blends the two scale factors separately, from those recorded in start to the fixed ends.
 */
#include "engine/actions/ScaleTo.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<ScaleTo> ScaleTo::create(double duration, float scale) {
    return std::make_unique<ScaleTo>(duration, scale, scale);
}

std::unique_ptr<ScaleTo> ScaleTo::create(double duration, float scaleX, float scaleY) {
    return std::make_unique<ScaleTo>(duration, scaleX, scaleY);
}

void ScaleTo::start(Node* target) {
    FiniteTimeAction::start(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    // Nothing is clamped here: from 1 to 2, an eased t of 1.1 gives a scale of about 2.1.
    target_->setScale(std::lerp(startX_, endX_, t), std::lerp(startY_, endY_, t));
}

}  // namespace engine
