/*
 * Turns the node by adding a growing share of the angle to a base rotation that start takes from
 * the node.
 */
#include "engine/actions/RotateBy.h"

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<RotateBy> RotateBy::create(double duration, float degrees) {
    return std::make_unique<RotateBy>(duration, degrees);
}

void RotateBy::start(Node* target) {
    FiniteTimeAction::start(target);
    start_ = previous_ = target->rotation();
}

void RotateBy::update(float t) {
    // With previous_ at 30 and the node found at 40, the base moves by 10.
    start_ += target_->rotation() - previous_;
    previous_ = start_ + delta_ * t;
    target_->setRotation(previous_);
}

}  // namespace engine
