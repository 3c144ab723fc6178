#pragma once

#include <box2d/b2_math.h>

#include "engine/core/Math.h"

namespace engine {

// Box2D works best with moving objects of 0.1 to 10 m: at 50 points a metre a 10-point
// ball is 0.2 m and 600 points per second are 12 m/s, 0.2 m per frame.
constexpr float kPointsPerMetre = 50;

inline b2Vec2 toMetres(Vec2 p) {
    return {p.x / kPointsPerMetre, p.y / kPointsPerMetre};
}

inline Vec2 toPoints(b2Vec2 m) {
    return {m.x * kPointsPerMetre, m.y * kPointsPerMetre};
}

}  // namespace engine
