#include "engine/physics/Seams.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "engine/physics/ContactRules.h"
#include "engine/physics/NativeBody.h"

namespace engine {

namespace {

// How far past a corner a neighbour must reach to count as closing the seam.
constexpr float kReach = 2 * b2_linearSlop;

class CoverFinder : public b2QueryCallback {
  public:
    CoverFinder(const b2Fixture& corner, const NativeBody& ball, b2Vec2 point)
        : corner_(corner), ball_(ball), point_(point) {}

    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture == &corner_ || fixture->GetBody()->GetType() != b2_staticBody) return true;
        const NativeBody& other = *nativeOf(fixture);
        if (!other.owner || !ContactRules::collide(ball_, other)) return true;
        covered = fixture->TestPoint(point_);
        return !covered;
    }

    bool covered = false;

  private:
    const b2Fixture& corner_;
    const NativeBody& ball_;
    b2Vec2 point_;
};

// Whether a static piece the ball bounces off lies just across the edge from `vertex`
// towards `other`, whose outward normal is `normal` (all in the corner body's frame).
bool edgeCovered(const b2Fixture& corner, const NativeBody& ball, b2Vec2 vertex, b2Vec2 other,
                 b2Vec2 normal) {
    b2Vec2 along = other - vertex;
    along.Normalize();
    const b2Transform& xf = corner.GetBody()->GetTransform();
    const b2Vec2 probe = b2Mul(xf, vertex + kReach * normal + kReach * along);
    CoverFinder finder(corner, ball, probe);
    b2AABB box;
    box.lowerBound = probe - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = probe + b2Vec2(b2_linearSlop, b2_linearSlop);
    corner.GetBody()->GetWorld()->QueryAABB(&finder, box);
    return finder.covered;
}

}  // namespace

void Seams::straighten(b2Contact& contact) {
    b2Fixture& piece = *contact.GetFixtureA();
    b2Fixture& ball = *contact.GetFixtureB();
    // Box2D puts the polygon first in a polygon-circle contact.
    if (piece.GetType() != b2Shape::e_polygon || ball.GetType() != b2Shape::e_circle) return;
    if (piece.GetBody()->GetType() != b2_staticBody) return;
    b2Manifold& m = *contact.GetManifold();
    if (m.type != b2Manifold::e_faceA || m.pointCount != 1) return;

    const auto& polygon = *static_cast<const b2PolygonShape*>(piece.GetShape());
    const int count = polygon.m_count;
    int vertex = -1;
    for (int i = 0; i < count; ++i) {
        if (b2Dot(m.localNormal, polygon.m_normals[i]) > 1 - 1e-5f) return;  // a face already
        if (polygon.m_vertices[i] == m.localPoint) vertex = i;  // Box2D copies the corner
    }
    if (vertex < 0) return;
    const int prev = (vertex + count - 1) % count, next = (vertex + 1) % count;
    const b2Vec2 v = polygon.m_vertices[vertex];
    const NativeBody& ballBody = *nativeOf(&ball);
    // Edge prev->vertex has normal m_normals[prev]; edge vertex->next has m_normals[vertex].
    const bool prevCovered =
        edgeCovered(piece, ballBody, v, polygon.m_vertices[prev], polygon.m_normals[prev]);
    const bool nextCovered =
        edgeCovered(piece, ballBody, v, polygon.m_vertices[next], polygon.m_normals[vertex]);
    if (prevCovered && nextCovered) {
        // A corner inside other pieces: the ball meets those instead.
        contact.SetEnabled(false);
        return;
    }
    if (!prevCovered && !nextCovered) return;  // a real corner
    m.localNormal = prevCovered ? polygon.m_normals[vertex] : polygon.m_normals[prev];
    m.localPoint = v;
}

}  // namespace engine
