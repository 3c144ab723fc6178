#pragma once

namespace engine {

class Node;

// A spin by `degrees` clockwise every `duration` seconds, for ever, for many nodes. Running
// it on a node starts exactly what
//     node.runAction(RepeatForever::create(RotateBy::create(duration, degrees)))
// starts: the same rotation bits every frame, the same order of the frame's actions and of
// the changes its body's world hears of, also when the node later runs other actions, is
// turned from outside, is paused with its scene or leaves it. Nodes run one after another in
// one frame, from the same rotation and with nothing else run in between, share one running
// sum: their spins cost one step a frame, not one a node (a volley of balls waiting to
// leave). Any other node simply runs its own.
class SharedSpin {
  public:
    SharedSpin(double duration, float degrees) : duration_(duration), degrees_(degrees) {}

    void runOn(Node& node) const;

  private:
    double duration_;
    float degrees_;
};

}  // namespace engine
