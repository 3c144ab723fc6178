#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine {

class PhysicsBody;
class SharedTurnNotice;
class TurnGroup;
struct NativeBody;

// The rigid-body world of one scene. The director steps it once a frame while its scene is
// running, after the actions and per-frame steps; contact listeners of the event dispatcher
// hear each contact that begins. Nodes removed inside a listener take part in no further
// contact, and their bodies leave the world when the step is over.
class PhysicsWorld : public SceneWorld {
  public:
    // A scene that carries a world with the default settings.
    static std::unique_ptr<Scene> createScene();
    // The world a scene carries, or nullptr.
    static PhysicsWorld* of(const Scene& scene);

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void step(float dt) override;
    // Contacts go to the dispatcher of the scene's services.
    void attachServices(NodeServices& services) override;

    // Points per second squared; bodies with gravity off ignore it.
    Vec2 gravity() const;
    void setGravity(Vec2 gravity);

    // Bodies in the simulation, those removed during the current step included until it ends.
    size_t bodyCount() const;

  private:
    friend class PhysicsBody;
    friend class TurnGroup;
    struct Impl;

    void addBody(PhysicsBody& body);
    void removeBody(PhysicsBody& body);
    // Something about the body changed that the simulation takes up before the next step;
    // `changes` are NativeBody::Change bits.
    void bodyChanged(PhysicsBody& body, unsigned changes);
    // The body's node turns with others (see TurnGroup); `notice` is made if null.
    bool shareTurns(PhysicsBody& body, std::shared_ptr<SharedTurnNotice>& notice, size_t index);
    void stopSharingTurns(PhysicsBody& body);
    void groupTurned(TurnGroup& group, size_t first, size_t count);
    void forgetGroup(TurnGroup& group);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
