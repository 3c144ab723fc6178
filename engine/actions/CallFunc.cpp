/*
 * Wraps a function as an instant action; an empty function is skipped quietly.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return std::make_unique<CallFunc>(std::move(fn));
}

void CallFunc::execute() {
    if (fn_) fn_();
}

}  // namespace engine
