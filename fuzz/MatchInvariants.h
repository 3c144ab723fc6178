#pragma once

#include <cstdint>
#include <string>

class Scene_Game;

namespace fuzz {

// What must hold in every frame of a match, whatever the player does: every node where a
// number can be (finite position, rotation, scale, velocity), every ball inside the side and
// top walls or in the goal mouth, no more balls than the volley has, every block with hit
// points a block can have, and every volley over within a bound.
class MatchInvariants {
  public:
    // Longer than any volley the soak has seen (2201 frames) by far: a volley still in the
    // air after this never ends.
    static constexpr int kLongestVolley = 4 * 60 * 60;

    // The first broken rule in this frame of `game`, or "" when all hold.
    std::string check(const Scene_Game& game);
    // The frame just checked was one of the match's (not covered, not another screen).
    bool volleyInPlay() const { return volleyFrames_ > 0; }

  private:
    int volleyFrames_ = 0;
};

}  // namespace fuzz
