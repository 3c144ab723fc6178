/*
 * A zero duration is reached on the first step, which calls update(1) and so execute().
 */
#include "engine/actions/ActionInstant.h"

#include "engine/core/Node.h"

namespace engine {

void ActionInstant::update(float t) {
    if (t >= 1) execute();
}

void Show::execute() {
    target_->setVisible(true);
}

void Hide::execute() {
    target_->setVisible(false);
}

void RemoveSelf::execute() {
    target_->removeFromParent();
}

}  // namespace engine
