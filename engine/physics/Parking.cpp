/*
 * Decides whether a dynamic body may rest outside the broad phase, with the cheap tests first:
 * type and velocity, gravity, then the masks of the dynamic bodies. Only a body that passes them
 * pays for a query of the world, where StaticToucher measures the distance to nearby static
 * fixtures. The dynamic masks are those of the last DynamicMasks::update(), so that has to run
 * before this for a current answer.
 */
#include "engine/physics/Parking.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/physics/ContactRules.h"
#include "engine/physics/DynamicMasks.h"
#include "engine/physics/NativeBody.h"

namespace engine {

namespace {

// Finds a static fixture that the resting body touches or almost touches.
class StaticToucher : public b2QueryCallback {
  public:
    StaticToucher(const NativeBody& self, const b2Shape& shape, const b2Transform& xf)
        : self_(self), shape_(shape), xf_(xf) {}

    // Returning true carries the query on to the next fixture; false ends it, as one toucher
    // settles the answer.
    bool ReportFixture(b2Fixture* fixture) override {
        const NativeBody& other = *nativeOf(fixture);
        if (&other == &self_ || !other.owner || fixture->GetBody()->GetType() != b2_staticBody)
            return true;
        if (!ContactRules::collide(self_, other) && !ContactRules::report(self_, other))
            return true;
        b2DistanceInput in;
        in.proxyA.Set(&shape_, 0);
        in.proxyB.Set(fixture->GetShape(), 0);
        in.transformA = xf_;
        in.transformB = fixture->GetBody()->GetTransform();
        // Measures between the skins: circles of radius 1 with centres 2.003 apart give 0.003,
        // which is under a slop of 0.005 and counts as touching.
        in.useRadii = true;
        b2SimplexCache cache;
        // b2Distance reads the cache as a warm start, so an unset count would make it use garbage.
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        found = out.distance < b2_linearSlop;
        return !found;
    }

    bool found = false;

  private:
    const NativeBody& self_;
    const b2Shape& shape_;
    b2Transform xf_;
};

}  // namespace

bool Parking::mayPark(const NativeBody& n, const b2Shape* shape, const b2Transform& xf,
                      b2Vec2 velocity, float gravityScale, const b2World& world,
                      const DynamicMasks& masks) {
    if (!n.dynamic || velocity.x != 0 || velocity.y != 0) return false;
    const b2Vec2 g = world.GetGravity();
    if (gravityScale != 0 && (g.x != 0 || g.y != 0)) return false;
    if (masks.mayMeet(n)) return false;
    if (!shape) return true;
    StaticToucher toucher(n, *shape, xf);
    b2AABB box;
    shape->ComputeAABB(&box, xf, 0);
    // Widens the box by the slop the distance test allows, so that it covers a gap that still
    // counts as touching.
    const b2Vec2 margin(b2_linearSlop, b2_linearSlop);
    box.lowerBound -= margin;
    box.upperBound += margin;
    world.QueryAABB(&toucher, box);
    return !toucher.found;
}

}  // namespace engine
