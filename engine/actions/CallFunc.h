#pragma once

#include <functional>
#include <memory>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function when its turn comes. The function may remove the action's own node: the
// node and the action live on until the frame's safe point, and nothing after it runs.
class CallFunc : public ActionInstant {
  public:
    static std::unique_ptr<CallFunc> create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

  protected:
    void execute() override;

  private:
    std::function<void()> fn_;
};

}  // namespace engine
