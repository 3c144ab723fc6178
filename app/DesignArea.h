#pragma once

#include "engine/core/Math.h"

// The fixed area every screen is laid out in, in design points; the view stretches it to
// the window. Every other size and position of the game is stated within it.
struct DesignArea {
    static constexpr float kWidth = 480;
    static constexpr float kHeight = 800;
    static constexpr engine::Size kSize{kWidth, kHeight};
    static constexpr float kCentreX = kWidth / 2;
    static constexpr engine::Vec2 kCentre{kCentreX, kHeight / 2};
};
