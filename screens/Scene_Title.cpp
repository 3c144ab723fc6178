#include "screens/Scene_Title.h"

#include "engine/core/Scene.h"

std::unique_ptr<engine::Scene> Scene_Title::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<Scene_Title>());
    return scene;
}
