#pragma once

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/core/Math.h"

namespace engine {

class Node;
class PhysicsBody;

// Where a body's node puts it, in Box2D's units: the body sits at the centre of the node's
// content rectangle, turned with the node, and its shape is the node's transformed shape in
// the body's frame (so a box scales with its node).
class BodyPose {
  public:
    enum class Kind { None, Circle, Polygon };

    static BodyPose of(const PhysicsBody& body);
    static b2Vec2 anchorToCentreOf(const PhysicsBody& body);

    // The world-to-parent transform of the nodes written back in one pass: the bodies of a
    // layer share their parent, and working its transform out again for each body was most
    // of what writing a body back cost.
    class ParentSpace {
      public:
        // parent.worldToNodeTransform(), kept until a node on its way to the root moves.
        const Affine& of(const Node& parent);
        // `node` is about to move or turn.
        void moving(const Node& node);

      private:
        const Node* parent_ = nullptr;
        Affine toParent_;
    };

    // Moves the body's node so that the shape sits where the simulation put it, turned by
    // `turned` radians counter-clockwise since the last time.
    static void writeBack(PhysicsBody& body, b2Vec2 position, float turned, ParentSpace& space);

    b2Vec2 position{0, 0};
    float angle = 0;
    // From the node's anchor to the body's centre, in the world: a turn about the anchor
    // moves the centre by the change of this alone.
    b2Vec2 anchorToCentre{0, 0};

    // The shape, or nullptr when the node shrinks it to nothing. Valid while this pose lives.
    const b2Shape* shape() const;
    bool sameShapeAs(const BodyPose& other) const;
    // A circle about the body's centre: it looks the same at every angle.
    bool turnsUnseen() const { return kind_ == Kind::Circle; }

  private:
    void setBox(Vec2 edgeX, Vec2 edgeY);

    Kind kind_ = Kind::None;
    b2CircleShape circle_;
    b2PolygonShape polygon_;
};

}  // namespace engine
