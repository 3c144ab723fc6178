#pragma once

#include <cstdint>

#include "engine/core/Math.h"

// The plain colours every screen shares, and the grey of a pressed button.
struct Palette {
    static constexpr engine::Color3B kBlack{0, 0, 0};
    static constexpr engine::Color3B kWhite{255, 255, 255};
    static constexpr engine::Color3B kPressedTint{166, 166, 166};
    static constexpr uint8_t kOpaque = 255;
};
