/*
 * Keeps the engine's settings of a body and passes changes on to the world it is in. Gravity and
 * velocity go straight to the Box2D body once there is one; type, masks and node changes are
 * announced through bodyChanged(), for the world to act on. The body's own fields hold the
 * settings meanwhile, so they can be set before it joins a scene.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/core/Scene.h"
#include "engine/physics/NativeBody.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

std::unique_ptr<PhysicsBody> PhysicsBody::createBox(Size size, const PhysicsMaterial& material) {
    return std::make_unique<PhysicsBody>(Private{}, PhysicsShape::Type::Box, size, 0.0f, material);
}

std::unique_ptr<PhysicsBody> PhysicsBody::createCircle(float radius,
                                                       const PhysicsMaterial& material) {
    return std::make_unique<PhysicsBody>(Private{}, PhysicsShape::Type::Circle, Size{}, radius,
                                         material);
}

PhysicsBody::PhysicsBody(Private, PhysicsShape::Type type, Size size, float radius,
                         const PhysicsMaterial& material)
    : shape_(*this, type, size, radius), material_(material) {}

PhysicsBody::~PhysicsBody() {
    // The native side points back to this body through its owner, so the world has to let go of it
    // first.
    if (world_) world_->removeBody(*this);
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == dynamic_) return;
    dynamic_ = dynamic;
    if (world_) world_->bodyChanged(*this, NativeBody::kType);
}

void PhysicsBody::setGravityEnable(bool enable) {
    gravity_ = enable;
    // Box2D's body is missing until the first step after joining; until then only gravity_ holds
    // the choice.
    if (native_ && native_->body) native_->body->SetGravityScale(enable ? 1.0f : 0.0f);
    wakeIfParked();
}

Vec2 PhysicsBody::velocity() const {
    // The simulation changes Box2D's velocity, by a bounce for instance, while velocity_ stays at
    // the last value set; so Box2D's is preferred when it exists.
    if (native_ && native_->body) return toPoints(native_->body->GetLinearVelocity());
    return velocity_;
}

void PhysicsBody::setVelocity(Vec2 velocity) {
    // Kept here as well because Box2D ignores a velocity given to a static body.
    velocity_ = velocity;
    if (native_ && native_->body) native_->body->SetLinearVelocity(toMetres(velocity));
    wakeIfParked();
}

void PhysicsBody::wakeIfParked() {
    // A body that moves is simulated anyway; one resting out of the broad phase may have to
    // join it, which can only happen between steps.
    if (native_ && native_->parked) world_->bodyChanged(*this, NativeBody::kMotion);
}

void PhysicsBody::setCategoryBitmask(uint32_t bits) {
    category_ = bits;
    masksChanged();
}

void PhysicsBody::setCollisionBitmask(uint32_t bits) {
    collision_ = bits;
    masksChanged();
}

void PhysicsBody::setContactTestBitmask(uint32_t bits) {
    contactTest_ = bits;
    masksChanged();
}

void PhysicsBody::masksChanged() {
    // Outside a world the fields are enough. Past this check world_ is used untested, so native_
    // may be set only while world_ is.
    if (!native_) return;
    // The rules read the copies at once, also in a step under way.
    native_->category = category_;
    native_->collision = collision_;
    native_->contactTest = contactTest_;
    world_->bodyChanged(*this, NativeBody::kFilter);
}

void PhysicsBody::attachedTo(Node& node) {
    node_ = &node;
}

void PhysicsBody::enteredScene(Scene& scene) {
    // A body already in a world stays there; it has to leave through exitedScene() before it can
    // join another.
    if (world_) return;
    if (PhysicsWorld* world = PhysicsWorld::of(scene)) world->addBody(*this);
}

void PhysicsBody::exitedScene() {
    if (world_) world_->removeBody(*this);
}

void PhysicsBody::transformChanged() {
    // BodyPose::writeBack() sets writingBack_ while it moves the node to where the simulation put
    // it. Without this test, that move would be announced as a change made by the game.
    if (world_ && !writingBack_) world_->bodyChanged(*this, NativeBody::kTransform);
}

void PhysicsBody::rotationChanged() {
    if (world_ && !writingBack_) world_->bodyChanged(*this, NativeBody::kRotation);
}

bool PhysicsBody::shareTurns(std::shared_ptr<SharedTurnNotice>& notice, size_t index) {
    // Out of a world a body would only learn of its node's turns when it joins one.
    return world_ && world_->shareTurns(*this, notice, index);
}

void PhysicsBody::stopSharingTurns() {
    if (world_) world_->stopSharingTurns(*this);
}

}  // namespace engine
