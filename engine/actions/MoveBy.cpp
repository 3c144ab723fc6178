#include "engine/actions/MoveBy.h"

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<MoveBy> MoveBy::create(double duration, Vec2 delta) {
    return std::make_unique<MoveBy>(duration, delta);
}

void MoveBy::start(Node* target) {
    FiniteTimeAction::start(target);
    start_ = previous_ = target->position();
}

void MoveBy::update(float t) {
    // Whatever moved the node since our last frame shifts the path we follow.
    start_ += target_->position() - previous_;
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

}  // namespace engine
