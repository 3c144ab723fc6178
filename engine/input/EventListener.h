#pragma once

#include <functional>

#include "engine/core/Math.h"

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;  // design points
};

enum class KeyCode : int {
    None = 0,
    // Escape, Backspace and the Android back key.
    Back = 6,
};

// Defined in engine/physics/PhysicsContact.h.
struct PhysicsContact;

// Registered with the event dispatcher either at a fixed priority (active until removed) or
// bound to a node (active only while that node is in the running scene). A fixed one may
// have an owner, a node it leaves with.
class EventListener {
  public:
    virtual ~EventListener() = default;

    bool isBoundToNode() const { return node_ != nullptr; }
    Node* node() const { return node_; }
    int fixedPriority() const { return priority_; }
    bool isRemoved() const { return removed_; }

  private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    Node* owner_ = nullptr;
    int priority_ = 0;
    bool removed_ = false;
    bool pending_ = false;
    unsigned long order_ = 0;
};

// One touch at a time: a listener whose onTouchBegan answers true claims the touch and gets
// its moves and its end or cancel; with swallowTouches the touch goes to no one after it.
class TouchListener : public EventListener {
  public:
    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;
    bool swallowTouches = false;
};

class KeyListener : public EventListener {
  public:
    std::function<void(KeyCode)> onKeyReleased;
};

class ContactListener : public EventListener {
  public:
    // Answers whether the two bodies collide.
    std::function<bool(PhysicsContact&)> onContactBegin;
};

}  // namespace engine
