#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Node;

// A timed change of a node. The action manager calls start() when the action's turn comes
// and then step() once a frame; an action started in frame k first steps in frame k+1.
class Action {
  public:
    virtual ~Action() = default;

    virtual void start(Node* target) { target_ = target; }
    // Advances by dt seconds and returns the part of dt left over after the action finished
    // (0 while it runs on), so a sequence can hand the rest to its next action.
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;

    Node* target() const { return target_; }
    // Set when the action was stopped from outside (its node removed, or stopAllActions);
    // composite actions check it so that nothing runs after the stop.
    bool isStopped() const { return stopped_; }
    // Composite actions pass the stop on to the actions they hold.
    virtual void markStopped() { stopped_ = true; }

  protected:
    Node* target_ = nullptr;

  private:
    friend class ActionManager;
    friend class SpinCohort;
    bool stopped_ = false;
    uint64_t startFrame_ = 0;
};

// An action with a duration; subclasses implement update(t) for t in [0, 1].
class FiniteTimeAction : public Action {
  public:
    explicit FiniteTimeAction(double duration) : duration_(duration) {}

    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const { return duration_; }
    double elapsed() const { return elapsed_; }
    // Whether a wait of `time` seconds started with this action would be over by now.
    bool reached(double time) const;

    // Progress in [0, 1], already eased; called at least once with 1 when the action ends.
    virtual void update(float t) = 0;

  private:
    double duration_;
    double elapsed_ = 0;
    // Rounding error of the running sum, so that long actions end in the right frame too.
    double elapsedError_ = 0;
    bool done_ = false;
};

}  // namespace engine
