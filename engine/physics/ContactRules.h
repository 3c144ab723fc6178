#pragma once

#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class EventDispatcher;
struct NativeBody;

// The engine's filtering on top of Box2D. Box2D makes a contact for every pair that may
// report or bounce; the rules then tell the contact listeners when one begins, and decide in
// each pre-solve whether it bounces, with the product of the two materials' restitution and
// friction. A body removed mid-step takes part in no contact begun after its removal.
class ContactRules : public b2ContactFilter, public b2ContactListener {
  public:
    static bool collide(const NativeBody& a, const NativeBody& b);
    static bool report(const NativeBody& a, const NativeBody& b);
    // The body's kind for its fixture (1 to kKindBits), when bodies with its bitmasks never
    // meet one another: a thousand balls pass each other every frame, and the filter then
    // turns such a pair away without reading either body. 0 for the others, and once the
    // world has as many kinds as the bits can name.
    uintptr_t kindOf(const NativeBody& body);

    // Where contact events go: the dispatcher of the world's scene; none, none go.
    void setDispatcher(EventDispatcher* events) { events_ = events; }
    void beginStep() { stepStart_ = ++sequence_; }
    void noteRemoval(NativeBody& body);

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

  private:
    struct Record {
        uint64_t begunAt = 0;
        bool agreed = true;  // the listeners' answer
    };

    bool outlived(const NativeBody& body, const Record& record) const;

    EventDispatcher* events_ = nullptr;

    struct Masks {
        uint32_t category, collision, contactTest;
        bool operator==(const Masks&) const = default;
    };
    std::vector<Masks> kinds_;  // kind k has the masks kinds_[k - 1]
    std::unordered_map<const b2Contact*, Record> records_;
    uint64_t sequence_ = 0;
    uint64_t stepStart_ = 0;
};

}  // namespace engine
