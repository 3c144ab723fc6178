#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Runs an action over its own duration with its progress bent by a curve.
class ActionEase : public FiniteTimeAction {
  public:
    explicit ActionEase(std::unique_ptr<FiniteTimeAction> inner);

    void start(Node* target) override;
    void update(float t) override;
    void markStopped() override;

  protected:
    virtual double ease(double t) const = 0;

  private:
    std::unique_ptr<FiniteTimeAction> inner_;
};

// Progress t^rate: slow start.
class EaseIn : public ActionEase {
  public:
    static std::unique_ptr<EaseIn> create(std::unique_ptr<FiniteTimeAction> inner, float rate);
    EaseIn(std::unique_ptr<FiniteTimeAction> inner, float rate)
        : ActionEase(std::move(inner)), rate_(rate) {}

  protected:
    double ease(double t) const override;

  private:
    float rate_;
};

// Progress t^(1/rate): fast start, slow end.
class EaseOut : public ActionEase {
  public:
    static std::unique_ptr<EaseOut> create(std::unique_ptr<FiniteTimeAction> inner, float rate);
    EaseOut(std::unique_ptr<FiniteTimeAction> inner, float rate)
        : ActionEase(std::move(inner)), rate_(rate) {}

  protected:
    double ease(double t) const override;

  private:
    float rate_;
};

// Shoots past the end and settles on it in damped swings; a shorter period swings faster.
class EaseElasticOut : public ActionEase {
  public:
    static constexpr float kDefaultPeriod = 0.3f;

    static std::unique_ptr<EaseElasticOut> create(std::unique_ptr<FiniteTimeAction> inner,
                                                  float period = kDefaultPeriod);
    EaseElasticOut(std::unique_ptr<FiniteTimeAction> inner, float period)
        : ActionEase(std::move(inner)), period_(period) {}

  protected:
    double ease(double t) const override;

  private:
    float period_;
};

}  // namespace engine
