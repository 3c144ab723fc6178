#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Calls a function once for each of the given times (seconds from the start), passing its
// place in the list: each call comes in the frame in which a wait of that time started with
// this action would end, so it stands for as many sequences of a wait and a call started
// together, stepped as one. Times that end in one frame are called in the list's order (they
// are taken in order, so a time shorter than one before it is called with that one). The
// function may remove the action's node or stop it: nothing more is called then. It keeps
// its own clock, so it is not for an ease.
class CallEach : public FiniteTimeAction {
  public:
    static std::unique_ptr<CallEach> create(std::vector<double> times,
                                            std::function<void(size_t)> fn);
    CallEach(std::vector<double> times, std::function<void(size_t)> fn);

    void start(Node* target) override;
    void update(float t) override;

  private:
    std::vector<double> times_;
    std::function<void(size_t)> fn_;
    size_t next_ = 0;
};

}  // namespace engine
