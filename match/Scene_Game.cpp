#include "match/Scene_Game.h"

#include "engine/physics/PhysicsWorld.h"

std::unique_ptr<engine::Scene> Scene_Game::createScene() {
    auto scene = engine::PhysicsWorld::createScene();
    scene->addChild(std::make_unique<Scene_Game>());
    return scene;
}
