#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/NodeBody.h"

namespace engine {

class PhysicsWorld;
struct NativeBody;

// The bodies, in one world, of nodes that turn as one (SharedSpin): a turn of a run of them
// takes that many places in the world's order of changes at once, each member the place its
// own turn would have taken, read when something asks for it. Should a member's turn come to
// matter to the world (its pose no longer a circle about its anchor), every turn is told body
// by body, as each would have been.
class TurnGroup final : public SharedTurnNotice {
  public:
    explicit TurnGroup(PhysicsWorld& world) : world_(&world) {}
    ~TurnGroup() override;
    TurnGroup(const TurnGroup&) = delete;
    TurnGroup& operator=(const TurnGroup&) = delete;

    void turned(size_t first, size_t count) override;

    bool isOf(const PhysicsWorld& world) const { return world_ == &world; }
    void add(NativeBody& n, size_t index);
    void remove(NativeBody& n);
    // The world is going; its bodies go with it.
    void worldGone();
    const std::vector<NativeBody*>& members() const { return members_; }

    bool oneByOne() const { return oneByOne_; }
    void tellOneByOne() { oneByOne_ = true; }
    // Members first .. first + count - 1 took the places at, at + 1, ... among the changes
    // noticed in `window`.
    void noteRun(size_t first, size_t count, uint64_t window, uint64_t at);
    // The place member `index`'s turn took among those of `window`, or 0 if none.
    uint64_t placeOf(size_t index, uint64_t window) const;

  private:
    struct Run {
        size_t first, count;
        uint64_t at;
    };

    PhysicsWorld* world_;
    std::vector<NativeBody*> members_;  // by index; null where none
    std::vector<Run> runs_;             // of window_, in order of their members
    uint64_t window_ = 0;
    bool oneByOne_ = false;
};

}  // namespace engine
