#pragma once

#include <memory>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs actions one after another. Time left over when one ends goes to the next in the same
// frame, so an instant action runs in the frame its turn comes and a chain of waits keeps
// to the frame a single wait of their total would end in.
class Sequence : public FiniteTimeAction {
  public:
    template <class... A>
    static std::unique_ptr<Sequence> create(std::unique_ptr<A>... actions) {
        std::vector<std::unique_ptr<FiniteTimeAction>> list;
        list.reserve(sizeof...(A));
        (list.push_back(std::move(actions)), ...);
        return create(std::move(list));
    }
    static std::unique_ptr<Sequence> create(std::vector<std::unique_ptr<FiniteTimeAction>> list);
    explicit Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> list);

    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return finished_; }
    void markStopped() override;
    // Under an ease: moves on to the eased point in time. It only ever moves forward, so a
    // curve that swings back (elastic) holds where it got to.
    void update(float t) override;

  private:
    std::vector<std::unique_ptr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    // actions_[current_], kept here so that a frame's step reads no more than this and the
    // action it runs (null once every action ran).
    FiniteTimeAction* running_ = nullptr;
    double seekTime_ = 0;
    bool finished_ = false;
};

}  // namespace engine
