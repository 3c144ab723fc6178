/*
 * Fades by blending from the opacity recorded in start to the fixed end value, so start has to run
 * before the first update.
 */
#include "engine/actions/Fade.h"

#include "engine/actions/Interpolation.h"
#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<FadeTo> FadeTo::create(double duration, uint8_t opacity) {
    return std::make_unique<FadeTo>(duration, opacity);
}

std::unique_ptr<FadeIn> FadeIn::create(double duration) {
    return std::make_unique<FadeIn>(duration);
}

std::unique_ptr<FadeOut> FadeOut::create(double duration) {
    return std::make_unique<FadeOut>(duration);
}

void FadeTo::start(Node* target) {
    FiniteTimeAction::start(target);
    start_ = target->opacity();
}

void FadeTo::update(float t) {
    // Halfway from 255 to 0 the blend is 127.5, which lerpByte rounds to 128.
    target_->setOpacity(interpolation::lerpByte(start_, end_, t));
}

}  // namespace engine
