#pragma once

#include <cstdint>
#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Changes the node's own opacity (0 to 255) from its value at start to a fixed one.
class FadeTo : public FiniteTimeAction {
  public:
    static std::unique_ptr<FadeTo> create(double duration, uint8_t opacity);
    FadeTo(double duration, uint8_t opacity) : FiniteTimeAction(duration), end_(opacity) {}

    void start(Node* target) override;
    void update(float t) override;

  private:
    uint8_t end_;
    uint8_t start_ = 255;
};

// To full opacity, from wherever the node is.
class FadeIn : public FadeTo {
  public:
    static std::unique_ptr<FadeIn> create(double duration);
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

// To transparent, from wherever the node is.
class FadeOut : public FadeTo {
  public:
    static std::unique_ptr<FadeOut> create(double duration);
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

}  // namespace engine
