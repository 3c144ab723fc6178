#include "engine/core/Layer.h"

#include "engine/core/NodeServices.h"

namespace engine {

std::unique_ptr<Layer> Layer::create() {
    return std::make_unique<Layer>();
}

Layer::Layer() = default;

void Layer::onServicesAttached(NodeServices& services) {
    if (contentSize() == Size{}) setContentSize(services.designSize());
}

}  // namespace engine
