#pragma once

#include <box2d/b2_math.h>

class b2Shape;
class b2World;

namespace engine {

class DynamicMasks;
struct NativeBody;

// A dynamic body at rest that no other body can reach stays out of Box2D's broad phase
// (disabled) until it moves or something comes to it: a volley of a thousand balls waiting
// on one spot would otherwise cost half a million pair checks in its first step.
class Parking {
  public:
    // Whether the body, with `shape` at `xf`, may rest out of the broad phase: it does not
    // move, no gravity pulls it, no dynamic body could meet it and no static body it reports
    // or bounces with is within Box2D's slop of it.
    static bool mayPark(const NativeBody& body, const b2Shape* shape, const b2Transform& xf,
                        b2Vec2 velocity, float gravityScale, const b2World& world,
                        const DynamicMasks& masks);
};

}  // namespace engine
