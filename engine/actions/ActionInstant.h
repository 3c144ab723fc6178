#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// An action of no duration: it does its one thing in the frame its turn comes.
class ActionInstant : public FiniteTimeAction {
  public:
    ActionInstant() : FiniteTimeAction(0) {}
    void update(float t) final;

  protected:
    virtual void execute() = 0;
};

class Show : public ActionInstant {
  public:
    static std::unique_ptr<Show> create() { return std::make_unique<Show>(); }

  protected:
    void execute() override;
};

class Hide : public ActionInstant {
  public:
    static std::unique_ptr<Hide> create() { return std::make_unique<Hide>(); }

  protected:
    void execute() override;
};

// Takes its node off its parent, with its actions, listeners and body; the node is freed at
// the frame's safe point.
class RemoveSelf : public ActionInstant {
  public:
    static std::unique_ptr<RemoveSelf> create() { return std::make_unique<RemoveSelf>(); }

  protected:
    void execute() override;
};

}  // namespace engine
