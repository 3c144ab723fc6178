#pragma once

#include <memory>

#include "engine/actions/Action.h"
#include "engine/core/Math.h"

namespace engine {

// Moves by a delta, applied in increments: a move made meanwhile by anything else (another
// action, the game) is kept rather than undone.
class MoveBy : public FiniteTimeAction {
  public:
    static std::unique_ptr<MoveBy> create(double duration, Vec2 delta);
    MoveBy(double duration, Vec2 delta) : FiniteTimeAction(duration), delta_(delta) {}

    void start(Node* target) override;
    void update(float t) override;

  private:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

}  // namespace engine
