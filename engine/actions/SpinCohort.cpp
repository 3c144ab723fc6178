#include "engine/actions/SpinCohort.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "engine/actions/ActionManager.h"
#include "engine/core/NodeBody.h"

namespace engine {

// Stands at the cohort's place in the manager's list until the last member has left.
class SpinCohort::Step final : public Action {
  public:
    explicit Step(SpinCohort& cohort) : cohort_(cohort) {}
    double step(double dt) override {
        cohort_.step(dt);
        return 0;
    }
    bool isDone() const override { return false; }

  private:
    SpinCohort& cohort_;
};

SpinCohort::SpinCohort(ActionManager& manager, const Node& root, double duration, float degrees,
                       float rotation, uint64_t frame)
    : manager_(manager),
      root_(&root),
      duration_(duration),
      degrees_(degrees),
      startRotation_(rotation),
      frame_(frame),
      turnBefore_(duration, degrees) {
    isCohort_ = true;
    Node::setRotation(rotation);
    auto turn = std::make_unique<RotateBy>(duration, degrees);
    turn_ = turn.get();
    spin_ = std::make_unique<RepeatForever>(std::move(turn));
    spin_->start(this);
}

SpinCohort::~SpinCohort() {
    for (Node* m : members_)
        if (m) letGo(*m);
}

bool SpinCohort::accepts(const Node& node, double duration, float degrees, uint64_t frame) const {
    return live_ > 0 && !actions_.empty() && frame == frame_ && duration == duration_ &&
           std::bit_cast<uint32_t>(degrees) == std::bit_cast<uint32_t>(degrees_) &&
           std::bit_cast<uint32_t>(node.rotation()) == std::bit_cast<uint32_t>(startRotation_) &&
           node.root() == root_;
}

bool SpinCohort::join(Node& node) {
    // The bodies below a node follow its every turn, each told of it (see Node::setRotation).
    if (!node.children_.empty()) return false;
    const size_t slot = members_.size();
    if (NodeBody* body = node.physicsBody(); body && !body->shareTurns(notice_, slot)) return false;
    members_.push_back(&node);
    ++live_;
    node.cohort_ = this;
    node.cohortSlot_ = slot;
    node.sharesTurn_ = true;
    return true;
}

std::unique_ptr<Action> SpinCohort::makeStep() {
    return std::make_unique<Step>(*this);
}

float SpinCohort::rotationOf(const Node& member) const {
    return member.cohortSlot_ < turnedUpTo_ ? rotation_ : rotationBefore_;
}

void SpinCohort::step(double dt) {
    turnBefore_ = *turn_;
    rotationBefore_ = rotation_;
    turnedUpTo_ = 0;
    spin_->step(dt);
    // The members turn in order; where one has actions of its own they run at its place, as
    // they would have after its own spin, and the turns of those after it come after them.
    size_t from = 0;
    for (;;) {
        auto next = std::lower_bound(busy_.begin(), busy_.end(), from);
        if (next == busy_.end()) break;
        const size_t slot = *next;
        told(from, slot - from);
        turnedUpTo_ = slot;
        if (Node* m = members_[slot]) {
            if (m->sharesTurn_) told(slot, 1);
            turnedUpTo_ = slot + 1;
            manager_.stepActions(*m, dt);
        }
        from = slot + 1;
    }
    told(from, members_.size() - from);
    turnedUpTo_ = SIZE_MAX;
}

void SpinCohort::told(size_t first, size_t count) {
    turnedUpTo_ = first + count;
    if (notice_ && count > 0) notice_->turned(first, count);
}

void SpinCohort::markBusy(size_t slot) {
    auto at = std::lower_bound(busy_.begin(), busy_.end(), slot);
    if (at == busy_.end() || *at != slot) busy_.insert(at, slot);
}

void SpinCohort::actionAdded(Node& member) {
    markBusy(member.cohortSlot_);
}

void SpinCohort::ownTurn(Node& member) {
    if (!member.sharesTurn_) return;
    // Where its place has not come yet in this frame's pass, it has not turned yet either.
    const bool turned = member.cohortSlot_ < turnedUpTo_;
    auto turn = std::make_unique<RotateBy>(turned ? *turn_ : turnBefore_);
    turn->target_ = &member;
    auto spin = std::make_unique<RepeatForever>(std::move(turn));
    spin->target_ = &member;
    spin->startFrame_ = frame_;
    member.rotation_ = rotationOf(member);
    member.sharesTurn_ = false;
    if (NodeBody* body = member.physicsBody()) body->stopSharingTurns();
    // The spin was the first action it ran.
    std::vector<std::unique_ptr<Action>> rest;
    member.actions_.takeAll([&](std::unique_ptr<Action> a) { rest.push_back(std::move(a)); });
    member.actions_.push_back(std::move(spin));
    for (auto& a : rest) member.actions_.push_back(std::move(a));
    markBusy(member.cohortSlot_);
}

void SpinCohort::stopTurn(Node& member) {
    if (!member.sharesTurn_) return;
    member.rotation_ = rotationOf(member);
    member.sharesTurn_ = false;
    if (NodeBody* body = member.physicsBody()) body->stopSharingTurns();
    markBusy(member.cohortSlot_);
}

void SpinCohort::letGo(Node& member) {
    if (member.sharesTurn_) {
        member.rotation_ = rotationOf(member);
        member.sharesTurn_ = false;
        if (NodeBody* body = member.physicsBody()) body->stopSharingTurns();
    }
    member.cohort_ = nullptr;
    members_[member.cohortSlot_] = nullptr;
}

void SpinCohort::leave(Node& member) {
    letGo(member);
    // The last one gone, the cohort's place goes too.
    if (--live_ == 0) manager_.stopAll(this);
}

void SpinCohort::compact() {
    std::erase_if(busy_, [&](size_t slot) {
        Node* m = members_[slot];
        if (!m) return true;
        if (!m->actions_.empty()) return false;
        if (!m->sharesTurn_) leave(*m);
        return true;
    });
}

}  // namespace engine
