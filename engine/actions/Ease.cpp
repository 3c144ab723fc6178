/*
 * Bends an action's progress: the wrapper keeps the clock, and its update() maps t through the
 * subclass's ease() and hands the result to the inner action, whose own step() is not used. Starts
 * and stops are passed on to it.
 */
#include "engine/actions/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

// The base is initialised before inner_, so the duration is read while inner still holds the
// action.
ActionEase::ActionEase(std::unique_ptr<FiniteTimeAction> inner)
    : FiniteTimeAction(inner->duration()), inner_(std::move(inner)) {}

void ActionEase::start(Node* target) {
    FiniteTimeAction::start(target);
    inner_->start(target);
}

void ActionEase::update(float t) {
    inner_->update(static_cast<float>(ease(t)));
}

void ActionEase::markStopped() {
    FiniteTimeAction::markStopped();
    inner_->markStopped();
}

std::unique_ptr<EaseIn> EaseIn::create(std::unique_ptr<FiniteTimeAction> inner, float rate) {
    return std::make_unique<EaseIn>(std::move(inner), rate);
}

double EaseIn::ease(double t) const {
    return std::pow(t, static_cast<double>(rate_));
}

std::unique_ptr<EaseOut> EaseOut::create(std::unique_ptr<FiniteTimeAction> inner, float rate) {
    return std::make_unique<EaseOut>(std::move(inner), rate);
}

double EaseOut::ease(double t) const {
    return std::pow(t, 1.0 / static_cast<double>(rate_));
}

std::unique_ptr<EaseElasticOut> EaseElasticOut::create(std::unique_ptr<FiniteTimeAction> inner,
                                                       float period) {
    return std::make_unique<EaseElasticOut>(std::move(inner), period);
}

double EaseElasticOut::ease(double t) const {
    // The ends are pinned: the formula only comes within 2^-10 of 1 at t = 1.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const double p = period_;
    // With period 0.3, t = 0.15 gives 2^-1.5 * sin(pi/2) + 1, about 1.35, so the inner action must
    // cope with progress above 1.
    return std::pow(2.0, -10 * t) * std::sin((t - p / 4) * 2 * std::numbers::pi / p) + 1;
}

}  // namespace engine
