#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {

// A screen's content: the size of the design area, anchored at its bottom-left corner.
class Layer : public Node {
  public:
    static std::unique_ptr<Layer> create();
    Layer();
};

}  // namespace engine
