#include "screens/Scene_Result.h"

#include "engine/core/Scene.h"

std::unique_ptr<engine::Scene> Scene_Result::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<Scene_Result>());
    return scene;
}
