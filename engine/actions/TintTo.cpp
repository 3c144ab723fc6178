/*
 * Blends the colour recorded in start towards the end colour, channel by channel, with lerpColor
 * rounding each and holding it within a byte.
 */
#include "engine/actions/TintTo.h"

#include "engine/actions/Interpolation.h"
#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<TintTo> TintTo::create(double duration, Color3B color) {
    return std::make_unique<TintTo>(duration, color);
}

void TintTo::start(Node* target) {
    FiniteTimeAction::start(target);
    start_ = target->color();
}

void TintTo::update(float t) {
    target_->setColor(interpolation::lerpColor(start_, end_, t));
}

}  // namespace engine
