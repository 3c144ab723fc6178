#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/core/Node.h"

namespace engine {

class ActionManager;
class SharedTurnNotice;

// The nodes of a SharedSpin that were started one after another in one frame, from the same
// rotation, with nothing else run in between: each would have run the same forever-repeating
// RotateBy from the same place in the action manager's list, one after the other, and turned
// by the same bits every frame. The cohort takes that place and runs the spin once, on itself
// (its own rotation is the running sum); its members read their rotation from it and their
// bodies hear of the turn through one notice of their world. A member that runs more actions
// is stepped here, at its own place among the members; one turned from outside (or given a
// new body) takes its spin over as its own action, in the state the cohort's has for it, and
// is stepped at its place too. A member leaves when the manager would have dropped its place:
// removed from its scene, or with nothing left to run at the end of a frame's pass.
class SpinCohort final : public Node {
  public:
    SpinCohort(ActionManager& manager, const Node& root, double duration, float degrees,
               float rotation, uint64_t frame);
    ~SpinCohort() override;

    // Whether `node` may join now as the next member: the same spin, started in this frame
    // from the same rotation in the same scene, while no other node has been given a place
    // in the manager's list since the last member joined.
    bool accepts(const Node& node, double duration, float degrees, uint64_t frame) const;
    // Adds it; false (and nothing changed) if its body would have to hear of each turn itself.
    bool join(Node& node);
    // The action that stands at the cohort's place in the manager's list.
    std::unique_ptr<Action> makeStep();
    const Node* sceneRoot() const { return root_; }

    // The manager's side.
    void actionAdded(Node& member);
    void stopTurn(Node& member);
    void leave(Node& member);
    // Members with no turn of the cohort's and no action of their own leave.
    void compact();

    // The members' side.
    float rotationOf(const Node& member) const;
    void ownTurn(Node& member);

  private:
    class Step;

    void step(double dt);
    void told(size_t first, size_t count);
    void markBusy(size_t slot);
    void letGo(Node& member);

    ActionManager& manager_;
    const Node* root_;
    double duration_;
    float degrees_;
    float startRotation_;
    uint64_t frame_;
    std::unique_ptr<RepeatForever> spin_;
    RotateBy* turn_ = nullptr;  // held by spin_
    // The turn as it was before this frame's step, for members whose place has not come yet.
    RotateBy turnBefore_;
    float rotationBefore_ = 0;
    size_t turnedUpTo_ = SIZE_MAX;  // members before this have turned in this frame
    std::vector<Node*> members_;    // by slot; null once left
    size_t live_ = 0;
    // Slots, in order, of the members with actions of their own or a spin of their own.
    std::vector<size_t> busy_;
    std::shared_ptr<SharedTurnNotice> notice_;
};

}  // namespace engine
