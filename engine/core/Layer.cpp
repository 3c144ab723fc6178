#include "engine/core/Layer.h"

namespace engine {

std::unique_ptr<Layer> Layer::create() {
    return std::make_unique<Layer>();
}

Layer::Layer() {
    setContentSize(designSize());
}

}  // namespace engine
