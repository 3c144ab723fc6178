#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct NativeBody;

// The union of the dynamic bodies' bitmasks. A body that no dynamic body could meet (a ball
// among balls that pass through each other) needs no pairing with any of them: it may rest
// outside the broad phase, or fly in a Box2D world of its own kind.
class DynamicMasks {
  public:
    // Returns whether the union grew, so that some loner may now meet another body.
    bool update(const std::vector<std::unique_ptr<NativeBody>>& bodies);
    bool mayMeet(const NativeBody& body) const;

  private:
    uint32_t categories_ = 0, collisions_ = 0, tests_ = 0;
};

}  // namespace engine
