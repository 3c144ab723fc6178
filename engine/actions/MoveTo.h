#pragma once

#include <memory>

#include "engine/actions/Action.h"
#include "engine/core/Math.h"

namespace engine {

// Moves from where the node is when the action starts to a fixed point.
class MoveTo : public FiniteTimeAction {
  public:
    static std::unique_ptr<MoveTo> create(double duration, Vec2 destination);
    MoveTo(double duration, Vec2 destination)
        : FiniteTimeAction(duration), destination_(destination) {}

    void start(Node* target) override;
    void update(float t) override;

  private:
    Vec2 destination_;
    Vec2 start_;
};

}  // namespace engine
