#include "engine/physics/BodyPose.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsUnits.h"

namespace engine {

namespace {

constexpr float kSameShapeTolerance = 1e-6f;  // metres

bool near(b2Vec2 a, b2Vec2 b) {
    return std::fabs(a.x - b.x) <= kSameShapeTolerance &&
           std::fabs(a.y - b.y) <= kSameShapeTolerance;
}

// From the node's anchor to its centre, in the world, given the node's world transform.
b2Vec2 centreFromAnchor(const Node& node, const Affine& toWorld) {
    const Size content = node.contentSize();
    const Vec2 centre{content.width / 2, content.height / 2};
    const Vec2 anchor{node.anchorPoint().x * content.width, node.anchorPoint().y * content.height};
    return toMetres(toWorld.applyVector(centre - anchor));
}

}  // namespace

BodyPose BodyPose::of(const PhysicsBody& body) {
    BodyPose pose;
    const Node* node = body.node();
    if (!node) return pose;
    const Affine w = node->nodeToWorldTransform();
    const Size content = node->contentSize();
    pose.position = toMetres(w.apply({content.width / 2, content.height / 2}));
    pose.anchorToCentre = centreFromAnchor(*node, w);
    pose.angle = std::atan2(w.b, w.a);

    // The node's linear map seen from the body's own (turned) frame, in metres.
    const float co = std::cos(pose.angle), si = std::sin(pose.angle);
    auto inBodyFrame = [&](Vec2 local) {
        Vec2 v = w.applyVector(local);
        return Vec2{co * v.x + si * v.y, -si * v.x + co * v.y} / kPointsPerMetre;
    };

    const PhysicsShape& shape = *body.shape();
    if (shape.type() == PhysicsShape::Type::Circle) {
        float r = shape.radius() * std::sqrt(std::fabs(w.a * w.d - w.b * w.c)) / kPointsPerMetre;
        if (r > b2_linearSlop) {
            pose.kind_ = Kind::Circle;
            pose.circle_.m_p.SetZero();
            pose.circle_.m_radius = r;
        }
    } else {
        pose.setBox(inBodyFrame({shape.size().width, 0}), inBodyFrame({0, shape.size().height}));
    }
    return pose;
}

b2Vec2 BodyPose::anchorToCentreOf(const PhysicsBody& body) {
    const Node* node = body.node();
    if (!node) return {0, 0};
    return centreFromAnchor(*node, node->nodeToWorldTransform());
}

void BodyPose::setBox(Vec2 ex, Vec2 ey) {
    const float lx = ex.length(), ly = ey.length();
    const float area = std::fabs(ex.x * ey.y - ex.y * ey.x);
    // Box2D asserts on polygons it cannot weld into a hull; a node scaled to (nearly)
    // nothing simply has no shape until it grows again.
    if (lx < 2 * b2_linearSlop || ly < 2 * b2_linearSlop ||
        area < 4 * b2_linearSlop * b2_linearSlop)
        return;
    kind_ = Kind::Polygon;
    if (std::fabs(ex.dot(ey)) < 1e-4f * lx * ly) {
        // The polygon's skin takes up the slop Box2D lets contacts sink in by, so a ball
        // turns back right at the box's edge.
        polygon_.SetAsBox(lx / 2, ly / 2, b2Vec2(0, 0), std::atan2(ex.y, ex.x));
    } else {
        Vec2 c[4] = {(-ex - ey) / 2, (ex - ey) / 2, (ex + ey) / 2, (ey - ex) / 2};
        b2Vec2 points[4];
        for (int i = 0; i < 4; ++i) points[i].Set(c[i].x, c[i].y);
        polygon_.Set(points, 4);
    }
}

const b2Shape* BodyPose::shape() const {
    switch (kind_) {
        case Kind::Circle:
            return &circle_;
        case Kind::Polygon:
            return &polygon_;
        case Kind::None:
            break;
    }
    return nullptr;
}

bool BodyPose::sameShapeAs(const BodyPose& o) const {
    if (kind_ != o.kind_) return false;
    if (kind_ == Kind::Circle)
        return std::fabs(circle_.m_radius - o.circle_.m_radius) <= kSameShapeTolerance;
    if (kind_ == Kind::Polygon) {
        if (polygon_.m_count != o.polygon_.m_count) return false;
        for (int i = 0; i < polygon_.m_count; ++i)
            if (!near(polygon_.m_vertices[i], o.polygon_.m_vertices[i])) return false;
    }
    return true;
}

const Affine& BodyPose::ParentSpace::of(const Node& parent) {
    if (parent_ != &parent) {
        parent_ = &parent;
        toParent_ = parent.worldToNodeTransform();
    }
    return toParent_;
}

void BodyPose::ParentSpace::moving(const Node& node) {
    for (const Node* n = parent_; n; n = n->parent())
        if (n == &node) {
            parent_ = nullptr;
            return;
        }
}

void BodyPose::writeBack(PhysicsBody& body, b2Vec2 position, float turned, ParentSpace& space) {
    Node& node = *body.node_;
    space.moving(node);
    body.writingBack_ = true;
    if (turned != 0) node.setRotation(node.rotation() - turned * kDegreesPerRadian);
    const Vec2 centre = toPoints(position);
    const Vec2 inParent = node.parent() ? space.of(*node.parent()).apply(centre) : centre;
    const Size content = node.contentSize();
    const Vec2 anchor{node.anchorPoint().x * content.width, node.anchorPoint().y * content.height};
    const Vec2 offset = Vec2{content.width / 2, content.height / 2} - anchor;
    // A node anchored at its centre (every ball) needs no transform: the offset it would turn
    // is zero, and taking a zero (of either sign) from a finite transform's non-zero result
    // leaves it as it is. Anything else takes the whole way, to the same bits.
    const bool centred = offset.x == 0 && offset.y == 0 && std::isfinite(node.rotation()) &&
                         std::isfinite(node.scaleX()) && std::isfinite(node.scaleY()) &&
                         std::isfinite(inParent.x) && std::isfinite(inParent.y) &&
                         inParent.x != 0 && inParent.y != 0;
    if (centred) {
        node.setPosition(inParent);
    } else {
        const Vec2 toCentre = node.nodeToParentTransform().applyVector(offset);
        node.setPosition(inParent - toCentre);
    }
    body.writingBack_ = false;
}

}  // namespace engine
