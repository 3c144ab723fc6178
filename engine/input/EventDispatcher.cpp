#include "engine/input/EventDispatcher.h"

#include <algorithm>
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

bool isActive(const EventListener& l) {
    return !l.isRemoved() && (!l.isBoundToNode() || l.node()->isInRunningScene());
}

}  // namespace

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::add(std::unique_ptr<EventListener> listener, Node* node, int priority) {
    listener->node_ = node;
    if (node) node->hasListeners_ = true;
    listener->priority_ = priority;
    listener->order_ = nextOrder_++;
    listener->pending_ = dispatching_ > 0;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::remove(EventListener* listener) {
    if (listener) listener->removed_ = true;
    if (!dispatching_) endDispatch();
}

void EventDispatcher::removeForNode(Node* node) {
    for (auto& l : listeners_)
        if (l->node_ == node) l->removed_ = true;
    if (!dispatching_) endDispatch();
}

void EventDispatcher::removeAll() {
    for (auto& l : listeners_) l->removed_ = true;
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
    for (auto& claimers : claims_)
        std::erase_if(claimers.second, [](TouchListener* t) { return t->isRemoved(); });
    std::erase_if(listeners_, [](const std::unique_ptr<EventListener>& l) { return l->removed_; });
}

template <class L>
std::vector<L*> EventDispatcher::activeInOrder() const {
    std::vector<L*> bound, fixed;
    for (const auto& l : listeners_) {
        auto* typed = dynamic_cast<L*>(l.get());
        if (!typed || l->pending_ || !isActive(*l)) continue;
        (l->isBoundToNode() ? bound : fixed).push_back(typed);
    }
    if (bound.size() > 1) {
        std::unordered_map<const Node*, size_t> order;
        drawOrder(bound.front()->node()->scene(), order);
        std::stable_sort(bound.begin(), bound.end(), [&](L* a, L* b) {
            return order[a->node()] > order[b->node()];  // topmost first
        });
    }
    std::stable_sort(fixed.begin(), fixed.end(),
                     [](L* a, L* b) { return a->fixedPriority() < b->fixedPriority(); });
    bound.insert(bound.end(), fixed.begin(), fixed.end());
    return bound;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, const Touch& touch) {
    beginDispatch();
    if (phase == TouchPhase::Began) {
        auto& claimers = claims_[touch.id];
        claimers.clear();
        for (TouchListener* l : activeInOrder<TouchListener>()) {
            if (l->isRemoved()) continue;
            if (l->onTouchBegan && l->onTouchBegan(touch)) {
                claims_[touch.id].push_back(l);
                if (l->swallowTouches) break;
            }
        }
    } else {
        auto found = claims_.find(touch.id);
        if (found != claims_.end()) {
            auto claimers = found->second;
            if (phase != TouchPhase::Moved) claims_.erase(found);
            for (TouchListener* l : claimers) {
                if (!isActive(*l)) continue;
                auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                                : phase == TouchPhase::Ended ? l->onTouchEnded
                                                             : l->onTouchCancelled;
                if (handler) handler(touch);
            }
        }
    }
    endDispatch();
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    beginDispatch();
    for (KeyListener* l : activeInOrder<KeyListener>())
        if (!l->isRemoved() && l->onKeyPressed) l->onKeyPressed(key);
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
