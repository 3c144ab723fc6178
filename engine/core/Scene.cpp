#include "engine/core/Scene.h"

#include "engine/core/NodeServices.h"

namespace engine {

std::unique_ptr<Scene> Scene::create() {
    return std::make_unique<Scene>();
}

Scene::Scene() = default;

// The nodes go before the world, so that their bodies can still leave it.
Scene::~Scene() {
    destroyChildren();
}

void Scene::setWorld(std::unique_ptr<SceneWorld> world) {
    world_ = std::move(world);
    if (world_ && services()) world_->attachServices(*services());
}

void Scene::adoptServices(NodeServices& services) {
    if (this->services()) return;
    setContentSize(services.designSize());
    if (world_) world_->attachServices(services);
    adoptSubtree(*this, services);
}

void Scene::adoptSubtree(Node& node, NodeServices& services) {
    // Parents before children, each in draw order: what the nodes were asked while the scene
    // had no services reaches them in the order of the tree.
    node.attachServices(services);
    for (Node::Child& c : node.children_)
        if (c.node) adoptSubtree(*c.node, services);
}

}  // namespace engine
