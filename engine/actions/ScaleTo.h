#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Scales from the node's scale at start to fixed horizontal and vertical factors.
class ScaleTo : public FiniteTimeAction {
  public:
    static std::unique_ptr<ScaleTo> create(double duration, float scale);
    static std::unique_ptr<ScaleTo> create(double duration, float scaleX, float scaleY);
    ScaleTo(double duration, float scaleX, float scaleY)
        : FiniteTimeAction(duration), endX_(scaleX), endY_(scaleY) {}

    void start(Node* target) override;
    void update(float t) override;

  private:
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

}  // namespace engine
