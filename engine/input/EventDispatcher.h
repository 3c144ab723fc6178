#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/input/EventListener.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Routes touches, keys and contact events to listeners. Touches go to node-bound listeners
// first (topmost node first), then to fixed ones by ascending priority (ties in order of
// registration); keys go to every active key listener in the same order. A listener added
// while an event is being dispatched first hears the next event; one removed hears no more.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();

    // Both return the listener as an observing pointer; the dispatcher owns it.
    template <class L>
    L* addWithFixedPriority(std::unique_ptr<L> listener, int priority) {
        L* raw = listener.get();
        add(std::move(listener), nullptr, priority);
        return raw;
    }
    template <class L>
    L* addWithNode(std::unique_ptr<L> listener, Node* node) {
        L* raw = listener.get();
        add(std::move(listener), node, 0);
        return raw;
    }
    void remove(EventListener* listener);
    void removeForNode(Node* node);
    // Every listener registered, menus' included.
    void removeAll();

    void dispatchTouch(TouchPhase phase, const Touch& touch);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    // The answers of every active contact listener, and-ed; true when none listens.
    bool dispatchContactBegin(PhysicsContact& contact);

    size_t listenerCount() const;

  private:
    void add(std::unique_ptr<EventListener> listener, Node* node, int priority);
    template <class L>
    std::vector<L*> activeInOrder() const;
    void beginDispatch();
    void endDispatch();

    std::vector<std::unique_ptr<EventListener>> listeners_;
    std::vector<std::unique_ptr<EventListener>> retired_;
    std::map<int, std::vector<TouchListener*>> claims_;  // touch id -> claimers in order
    unsigned long nextOrder_ = 0;
    int dispatching_ = 0;
};

}  // namespace engine
