#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Node;

// The per-frame steps of nodes, run in the order they were started, for the nodes of the
// running scene only. A step started in frame k first runs in frame k+1.
class Scheduler {
  public:
    void schedule(Node* node);
    void unschedule(Node* node);
    void beginFrame(uint64_t frame) { frame_ = frame; }
    void update(float dt);

  private:
    struct Entry {
        Node* node;
        uint64_t startFrame;
    };
    std::vector<Entry> entries_;
    uint64_t frame_ = 0;
};

}  // namespace engine
