#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Scheduler;

// What the nodes of a scene use while they are in it. The engine hands its services to each
// scene the director takes; a node reaches them through the scene it is in, and one that is
// in none keeps what it is asked (actions, a per-frame step, a menu's listener) until its
// tree enters such a scene.
struct NodeServices {
    ActionManager& actions;
    Scheduler& scheduler;
    EventDispatcher& events;
    // Keeps a removed node until the frame's safe point.
    std::function<void(std::unique_ptr<Node>)> retire;
    // The design area's size, as the application states it (a scene, a layer, a menu span it).
    std::function<Size()> designSize;
};

}  // namespace engine
