#include "engine/core/Scene.h"

namespace engine {

std::unique_ptr<Scene> Scene::create() {
    return std::make_unique<Scene>();
}

Scene::Scene() {
    setContentSize(designSize());
}

// The nodes go before the world, so that their bodies can still leave it.
Scene::~Scene() {
    destroyChildren();
}

void Scene::setWorld(std::unique_ptr<SceneWorld> world) {
    world_ = std::move(world);
}

}  // namespace engine
