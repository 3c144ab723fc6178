#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/input/EventListener.h"

namespace engine {

class Node;
class Scene;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Routes touches, keys and contact events to listeners. Touches go to node-bound listeners
// first (topmost node first), then to fixed ones by ascending priority (ties in order of
// registration); keys go to every active key listener in the same order. A listener added
// while an event is being dispatched first hears the next event; one removed hears no more.
// A node-bound listener hears input while its node is in the director's input scene; a touch
// it claimed is cancelled for it as soon as that scene stops being the one (covered, popped,
// replaced), so that it never waits for an end it cannot hear.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();

    // Where touches and keys go now: node-bound touch and key listeners hear input only
    // while their node is in this scene (the engine hands down its director's). Without it
    // none of them hears anything.
    void setInputScene(std::function<Scene*()> inputScene) { inputScene_ = std::move(inputScene); }

    // Both return the listener as an observing pointer; the dispatcher owns it.
    template <class L>
    L* addWithFixedPriority(std::unique_ptr<L> listener, int priority) {
        L* raw = listener.get();
        add(std::move(listener), nullptr, priority);
        return raw;
    }
    // A fixed-priority listener that belongs to `owner`: it hears as any fixed one does,
    // whichever scene hears input, and leaves with the owner's own listeners (when the owner
    // is freed or taken out of its tree, ever run or not), so its callbacks may call the
    // owner directly.
    template <class L>
    L* addWithFixedPriority(std::unique_ptr<L> listener, int priority, Node& owner) {
        L* raw = listener.get();
        add(std::move(listener), nullptr, priority, &owner);
        return raw;
    }
    template <class L>
    L* addWithNode(std::unique_ptr<L> listener, Node* node) {
        L* raw = listener.get();
        add(std::move(listener), node, 0);
        return raw;
    }
    void remove(EventListener* listener);
    // The listeners bound to `node` and those it owns.
    void removeForNode(Node* node);
    // Every listener registered, menus' included.
    void removeAll();

    void dispatchTouch(TouchPhase phase, const Touch& touch);
    void dispatchKeyReleased(KeyCode key);
    // The answers of every active contact listener, and-ed; true when none listens.
    bool dispatchContactBegin(PhysicsContact& contact);
    // Cancels the claims of node-bound listeners whose scene no longer hears input. Each
    // touch dispatch does it first; the engine also does it every frame, so that a claim is
    // cancelled in the frame its scene stops running even when no input comes.
    void cancelStaleClaims();

    size_t listenerCount() const;
    // Touches that are down and claimed by someone; ids nobody claimed are not kept.
    size_t claimedTouchCount() const { return claims_.size(); }

  private:
    void add(std::unique_ptr<EventListener> listener, Node* node, int priority,
             Node* owner = nullptr);
    template <class L>
    bool isActive(const EventListener& l) const;
    template <class L>
    std::vector<L*> activeInOrder() const;
    // Puts the first `bound` listeners, each bound to a node, topmost node first.
    template <class L>
    void sortByDrawOrder(std::vector<L*>& listeners, size_t bound) const;
    void beginDispatch();
    void endDispatch();
    void cancelClaimers(const Touch& touch, const std::vector<TouchListener*>& claimers);

    // Only touches someone claimed are kept, so an id nobody claimed costs nothing later.
    struct Claim {
        Touch last;                            // where the touch was last seen
        std::vector<TouchListener*> claimers;  // in the order they claimed it
        bool bound = false;                    // a node-bound listener is among them
    };

    std::function<Scene*()> inputScene_;
    std::vector<std::unique_ptr<EventListener>> listeners_;
    std::unordered_map<int, Claim> claims_;
    // Ids of claims with a node-bound claimer: the only ones a scene change can make stale.
    std::vector<int> boundClaims_;
    unsigned long nextOrder_ = 0;
    int dispatching_ = 0;
    bool removedSinceSweep_ = false;
};

}  // namespace engine
