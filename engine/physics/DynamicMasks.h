#pragma once

#include <cstdint>

namespace engine {

struct NativeBody;

// The union of the dynamic bodies' bitmasks. A body that no dynamic body could meet (a ball
// among balls that pass through each other) needs no pairing with any of them: it may rest
// outside the broad phase, or fly in a Box2D world of its own kind.
class DynamicMasks {
  public:
    // Counts the body's masks in while it is dynamic, and takes out what it brought before:
    // called whenever a body joins or leaves the world, or its masks or type change, so that
    // the union is known without walking every body (a frame that loses a ball would walk
    // a thousand).
    void recount(NativeBody& body, bool dynamic);
    // Takes the union as it now stands, and returns whether it grew since the last time, so
    // that some loner may now meet another body.
    bool update();
    // Whether a dynamic body could meet this one, by the union last taken.
    bool mayMeet(const NativeBody& body) const;

  private:
    struct Bits {
        uint32_t counts[32] = {};
        uint32_t any = 0;
        void add(uint32_t bits);
        void remove(uint32_t bits);
    };
    Bits countedCategories_, countedCollisions_, countedTests_;
    uint32_t categories_ = 0, collisions_ = 0, tests_ = 0;  // the union last taken
};

}  // namespace engine
