#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// Draw order of the scene's nodes: children below zero, the node, the other children.
void drawOrder(Node* node, std::unordered_map<const Node*, size_t>& order) {
    auto kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) drawOrder(kids[i], order);
    order.emplace(node, order.size());
    for (; i < kids.size(); ++i) drawOrder(kids[i], order);
}

// Touches and keys go to the scene that hears input now; contacts to the scene whose world
// is being stepped.
}  // namespace

template <class L>
bool EventDispatcher::isActive(const EventListener& l) const {
    if (l.isRemoved()) return false;
    if (!l.isBoundToNode()) return true;
    if constexpr (std::is_same_v<L, ContactListener>) {
        return l.node()->isInRunningScene();
    } else {
        Scene* hearing = inputScene_ ? inputScene_() : nullptr;
        return hearing && l.node()->scene() == hearing;
    }
}

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::add(std::unique_ptr<EventListener> listener, Node* node, int priority,
                          Node* owner) {
    listener->node_ = node;
    listener->owner_ = owner;
    // The node takes its listeners out through this dispatcher when it goes, whether or not
    // it ever had the engine's services: nothing is left to call into it.
    if (node) node->listenedBy_ = this;
    if (owner) owner->listenedBy_ = this;
    listener->priority_ = priority;
    listener->order_ = nextOrder_++;
    listener->pending_ = dispatching_ > 0;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::remove(EventListener* listener) {
    if (listener) listener->removed_ = true;
    removedSinceSweep_ = true;
    if (!dispatching_) endDispatch();
}

void EventDispatcher::removeForNode(Node* node) {
    for (auto& l : listeners_)
        if (l->node_ == node || l->owner_ == node) l->removed_ = true;
    removedSinceSweep_ = true;
    if (!dispatching_) endDispatch();
}

void EventDispatcher::removeAll() {
    for (auto& l : listeners_) l->removed_ = true;
    removedSinceSweep_ = true;
    if (!dispatching_) endDispatch();
}

size_t EventDispatcher::listenerCount() const {
    return std::count_if(listeners_.begin(), listeners_.end(),
                         [](const auto& l) { return !l->isRemoved(); });
}

void EventDispatcher::beginDispatch() {
    ++dispatching_;
}

void EventDispatcher::endDispatch() {
    if (dispatching_ > 0 && --dispatching_ > 0) return;
    // Removed listeners may be mid-call higher up the stack only while dispatching; here
    // nothing is, so they can go.
    for (auto& l : listeners_) l->pending_ = false;
    if (!removedSinceSweep_) return;
    removedSinceSweep_ = false;
    for (auto it = claims_.begin(); it != claims_.end();) {
        std::erase_if(it->second.claimers, [](TouchListener* t) { return t->isRemoved(); });
        it = it->second.claimers.empty() ? claims_.erase(it) : std::next(it);
    }
    std::erase_if(listeners_, [](const std::unique_ptr<EventListener>& l) { return l->removed_; });
}

template <class L>
std::vector<L*> EventDispatcher::activeInOrder() const {
    // Bound listeners first, then fixed ones, in one list: a contact event is dispatched
    // from inside the physics step, tens of times a frame.
    std::vector<L*> out;
    size_t bound = 0;
    for (int fixedPass = 0; fixedPass < 2; ++fixedPass) {
        for (const auto& l : listeners_) {
            if (l->isBoundToNode() == (fixedPass == 1)) continue;
            auto* typed = dynamic_cast<L*>(l.get());
            if (!typed || l->pending_ || !isActive<L>(*l)) continue;
            out.push_back(typed);
        }
        if (fixedPass == 0) bound = out.size();
    }
    if (bound > 1) sortByDrawOrder(out, bound);
    // Most events have one listener: no sort, which would take a buffer from the heap.
    if (out.size() - bound > 1)
        std::stable_sort(out.begin() + static_cast<long>(bound), out.end(),
                         [](L* a, L* b) { return a->fixedPriority() < b->fixedPriority(); });
    return out;
}

template <class L>
void EventDispatcher::sortByDrawOrder(std::vector<L*>& listeners, size_t bound) const {
    std::unordered_map<const Node*, size_t> order;
    drawOrder(listeners.front()->node()->scene(), order);
    std::stable_sort(listeners.begin(), listeners.begin() + static_cast<long>(bound),
                     [&](L* a, L* b) {
                         return order[a->node()] > order[b->node()];  // topmost first
                     });
}

void EventDispatcher::cancelClaimers(const Touch& touch,
                                     const std::vector<TouchListener*>& claimers) {
    for (TouchListener* l : claimers)
        if (!l->isRemoved() && l->onTouchCancelled) l->onTouchCancelled(touch);
}

void EventDispatcher::cancelStaleClaims() {
    if (boundClaims_.empty()) return;
    beginDispatch();
    struct Stale {
        Touch touch;
        std::vector<TouchListener*> claimers;
    };
    std::vector<Stale> stale;
    std::vector<int> stillBound;
    for (int id : boundClaims_) {
        auto found = claims_.find(id);
        if (found == claims_.end() || !found->second.bound) continue;
        Claim& claim = found->second;
        Stale gone{claim.last, {}};
        claim.bound = false;
        std::erase_if(claim.claimers, [&](TouchListener* l) {
            if (l->isRemoved() || !l->isBoundToNode()) return false;
            if (isActive<TouchListener>(*l)) {
                claim.bound = true;
                return false;
            }
            gone.claimers.push_back(l);
            return true;
        });
        if (!gone.claimers.empty()) stale.push_back(std::move(gone));
        if (claim.claimers.empty())
            claims_.erase(found);
        else if (claim.bound)
            stillBound.push_back(id);
    }
    boundClaims_ = std::move(stillBound);
    // The handlers run once the claims are settled: they may begin or end other touches.
    for (const Stale& s : stale) cancelClaimers(s.touch, s.claimers);
    endDispatch();
}

void EventDispatcher::dispatchTouch(TouchPhase phase, const Touch& touch) {
    cancelStaleClaims();
    beginDispatch();
    if (phase == TouchPhase::Began) {
        // An id that begins again lost its end on the way: its claimers hear a cancel, or a
        // menu would stay pressed for ever.
        if (auto old = claims_.find(touch.id); old != claims_.end()) {
            Claim previous = std::move(old->second);
            claims_.erase(old);
            cancelClaimers(previous.last, previous.claimers);
        }
        Claim claim{touch, {}, false};
        for (TouchListener* l : activeInOrder<TouchListener>()) {
            if (l->isRemoved()) continue;
            if (l->onTouchBegan && l->onTouchBegan(touch)) {
                claim.claimers.push_back(l);
                claim.bound = claim.bound || l->isBoundToNode();
                if (l->swallowTouches) break;
            }
        }
        if (!claim.claimers.empty()) {
            if (claim.bound &&
                std::find(boundClaims_.begin(), boundClaims_.end(), touch.id) == boundClaims_.end())
                boundClaims_.push_back(touch.id);
            claims_[touch.id] = std::move(claim);
        }
    } else {
        auto found = claims_.find(touch.id);
        if (found != claims_.end()) {
            found->second.last = touch;
            auto claimers = found->second.claimers;
            if (phase != TouchPhase::Moved) claims_.erase(found);
            for (TouchListener* l : claimers) {
                if (!isActive<TouchListener>(*l)) continue;
                auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                                : phase == TouchPhase::Ended ? l->onTouchEnded
                                                             : l->onTouchCancelled;
                if (handler) handler(touch);
            }
        }
    }
    endDispatch();
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    beginDispatch();
    for (KeyListener* l : activeInOrder<KeyListener>())
        if (!l->isRemoved() && l->onKeyReleased) l->onKeyReleased(key);
    endDispatch();
}

bool EventDispatcher::dispatchContactBegin(PhysicsContact& contact) {
    beginDispatch();
    bool result = true;
    for (ContactListener* l : activeInOrder<ContactListener>())
        if (!l->isRemoved() && l->onContactBegin) result = l->onContactBegin(contact) && result;
    endDispatch();
    return result;
}

}  // namespace engine
