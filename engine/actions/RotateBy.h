#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Turns by an angle in degrees clockwise, in increments like MoveBy, so that it adds to
// any other turning of the node.
class RotateBy : public FiniteTimeAction {
  public:
    static std::unique_ptr<RotateBy> create(double duration, float degrees);
    RotateBy(double duration, float degrees) : FiniteTimeAction(duration), delta_(degrees) {}

    void start(Node* target) override;
    void update(float t) override;

  private:
    float delta_;
    float start_ = 0;
    float previous_ = 0;
};

}  // namespace engine
