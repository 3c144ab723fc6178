#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Restarts its action each time it ends, handing it the time left over, so that the cycle
// keeps its period exactly however long it runs. It never ends by itself.
class RepeatForever : public Action {
  public:
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<FiniteTimeAction> inner);
    explicit RepeatForever(std::unique_ptr<FiniteTimeAction> inner) : inner_(std::move(inner)) {}

    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return false; }
    void markStopped() override;

  private:
    std::unique_ptr<FiniteTimeAction> inner_;
};

}  // namespace engine
