/*
 * Blends from the position recorded in start to the destination; each update sets the position
 * outright, so a move made meanwhile by something else is overwritten.
 */
#include "engine/actions/MoveTo.h"

#include "engine/actions/Interpolation.h"
#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<MoveTo> MoveTo::create(double duration, Vec2 destination) {
    return std::make_unique<MoveTo>(duration, destination);
}

void MoveTo::start(Node* target) {
    FiniteTimeAction::start(target);
    start_ = target->position();
}

void MoveTo::update(float t) {
    target_->setPosition(interpolation::lerpVec(start_, destination_, t));
}

}  // namespace engine
