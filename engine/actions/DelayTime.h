#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Waits; in a sequence it holds back what follows.
class DelayTime : public FiniteTimeAction {
  public:
    static std::unique_ptr<DelayTime> create(double duration) {
        return std::make_unique<DelayTime>(duration);
    }
    explicit DelayTime(double duration) : FiniteTimeAction(duration) {}
    void update(float) override {}
};

}  // namespace engine
