#pragma once

#include <memory>

#include "engine/actions/Action.h"
#include "engine/core/Math.h"

namespace engine {

// Changes the node's own colour from its value at start to a fixed one.
class TintTo : public FiniteTimeAction {
  public:
    static std::unique_ptr<TintTo> create(double duration, Color3B color);
    TintTo(double duration, Color3B color) : FiniteTimeAction(duration), end_(color) {}

    void start(Node* target) override;
    void update(float t) override;

  private:
    Color3B end_;
    Color3B start_;
};

}  // namespace engine
