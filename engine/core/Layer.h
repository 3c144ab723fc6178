#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {

// A screen's content: the size of the design area (from when its scene is the director's,
// unless given one), anchored at its bottom-left corner.
class Layer : public Node {
  public:
    static std::unique_ptr<Layer> create();
    Layer();

  protected:
    void onServicesAttached(NodeServices& services) override;
};

}  // namespace engine
