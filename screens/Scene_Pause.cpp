#include "screens/Scene_Pause.h"

#include "engine/core/Scene.h"

std::unique_ptr<engine::Scene> Scene_Pause::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<Scene_Pause>());
    return scene;
}
