#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine::interpolation {

// Eased progress may leave [0, 1] (elastic overshoot); a byte is rounded and held in range.
inline uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    float v = std::lerp(static_cast<float>(from), static_cast<float>(to), t);
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

inline Color3B lerpColor(Color3B from, Color3B to, float t) {
    return {lerpByte(from.r, to.r, t), lerpByte(from.g, to.g, t), lerpByte(from.b, to.b, t)};
}

// std::lerp lands exactly on `to` at t = 1, so absolute actions end on their target.
inline Vec2 lerpVec(Vec2 from, Vec2 to, float t) {
    return {std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)};
}

}  // namespace engine::interpolation
