#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;
class SpinCohort;

// Steps the actions of the nodes of the running scene, in the order the nodes first ran an
// action and, per node, in the order the actions were started.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();

    void add(Node* target, std::unique_ptr<Action> action);
    // Starts on `node` what RepeatForever(RotateBy(duration, degrees)) would, stepped with the
    // spins started just before it on other nodes where that gives every one of them the same
    // turns in the same order (see SpinCohort); false if it cannot (the caller runs its own).
    bool runSharedSpin(Node& node, double duration, float degrees);
    // A node in no scene that the engine steps keeps its actions, started but waiting; they
    // join the manager with their node (adopt) and first advance in the frame after that.
    static void hold(Node* target, std::unique_ptr<Action> action);
    static void dropHeld(Node* target);
    void adopt(Node* target);
    void stopAll(Node* target);
    void forget(Node* target);
    // Actions started in this frame (or before the frame's action pass) wait for the next.
    void beginFrame(uint64_t frame) { frame_ = frame; }
    // Steps the actions of the nodes in `running`'s tree (the running scene, which no action
    // can change before the next frame).
    void update(double dt, const Node* running);
    // Frees stopped actions; called at the frame's safe point.
    void collect();

    uint64_t currentFrame() const { return frame_; }
    // Places in the list of nodes whose actions are stepped (a cohort takes one for all its
    // members).
    size_t placeCount() const { return targets_.size(); }

  private:
    friend class SpinCohort;

    // Steps the node's actions that were started before this frame, in order, and drops those
    // that are done.
    void stepActions(Node& n, double dt);

    std::vector<Node*> targets_;
    std::vector<std::unique_ptr<SpinCohort>> cohorts_;
    // The first entry that may have to go (its node forgotten or its actions stopped or done)
    // since the list was last compacted: those before it keep their places untouched.
    size_t firstGap_ = SIZE_MAX;
    std::vector<std::unique_ptr<Action>> retired_;
    uint64_t frame_ = 0;
};

}  // namespace engine
