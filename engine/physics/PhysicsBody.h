#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>

#include "engine/core/Math.h"
#include "engine/core/NodeBody.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

class Node;
class PhysicsWorld;
struct NativeBody;

// A rigid body carried by one node. It joins the world of the scene its node enters and
// follows the node: moving, turning or scaling the node moves or reshapes the body before
// the next step; after each step a dynamic body writes its position back to the node.
// Bitmasks: a contact event when (category A & contact test B) or (contact test A &
// category B); a bounce when (category A & collision B) and (category B & collision A) and
// the contact listeners agreed.
class PhysicsBody final : public NodeBody {
    struct Private {
        explicit Private() = default;
    };

  public:
    static constexpr uint32_t kAllBits = 0xffffffffu;

    // `size` and `radius` are in the node's own points.
    static std::unique_ptr<PhysicsBody> createBox(Size size, const PhysicsMaterial& material = {});
    static std::unique_ptr<PhysicsBody> createCircle(float radius,
                                                     const PhysicsMaterial& material = {});
    // The node's body if it is a physics body, else null: what a dynamic_cast gives, without
    // its search (the game asks for a thousand balls' bodies every frame).
    static PhysicsBody* of(NodeBody* body) {
        return body && typeid(*body) == typeid(PhysicsBody) ? static_cast<PhysicsBody*>(body)
                                                            : nullptr;
    }

    PhysicsBody(Private, PhysicsShape::Type type, Size size, float radius,
                const PhysicsMaterial& material);
    ~PhysicsBody() override;
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    Node* node() const { return node_; }
    PhysicsShape* shape() { return &shape_; }
    const PhysicsShape* shape() const { return &shape_; }
    const PhysicsMaterial& material() const { return material_; }
    // The world the body is in, or nullptr while its node is in no scene with one.
    PhysicsWorld* world() const { return world_; }

    // Dynamic (the default) or static.
    bool isDynamic() const { return dynamic_; }
    void setDynamic(bool dynamic);
    bool isGravityEnabled() const { return gravity_; }
    void setGravityEnable(bool enable);
    // Points per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);

    uint32_t categoryBitmask() const { return category_; }
    void setCategoryBitmask(uint32_t bits);
    uint32_t collisionBitmask() const { return collision_; }
    void setCollisionBitmask(uint32_t bits);
    uint32_t contactTestBitmask() const { return contactTest_; }
    void setContactTestBitmask(uint32_t bits);

    // --- NodeBody: called by the scene graph ---
    void attachedTo(Node& node) override;
    void enteredScene(Scene& scene) override;
    void exitedScene() override;
    void transformChanged() override;
    void rotationChanged() override;
    bool shareTurns(std::shared_ptr<SharedTurnNotice>& notice, size_t index) override;
    void stopSharingTurns() override;

  private:
    friend class PhysicsWorld;
    friend class BodyPose;

    void masksChanged();
    void wakeIfParked();

    Node* node_ = nullptr;
    PhysicsShape shape_;
    PhysicsMaterial material_;
    bool dynamic_ = true;
    bool gravity_ = true;
    Vec2 velocity_;  // while out of a world
    uint32_t category_ = kAllBits;
    uint32_t collision_ = kAllBits;
    uint32_t contactTest_ = 0;

    PhysicsWorld* world_ = nullptr;
    NativeBody* native_ = nullptr;  // owned by world_
    bool writingBack_ = false;      // the world is moving the node: not a change to follow
};

}  // namespace engine
