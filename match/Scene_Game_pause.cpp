// Pausing: the pause button and the back key lay the pause screen over the match.
#include "app/AssetCatalog.h"
#include "app/SoundEffect.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "match/MatchConstants.h"
#include "match/Scene_Game.h"
#include "screens/Scene_Pause.h"

void Scene_Game::Callback_Pause(engine::Node* /*sender*/) {
    if (gameOver_) return;
    SoundEffect::play(AssetCatalog::kSoundClick);
    if (auto pause = Scene_Pause::createScene())
        engine::Engine::get().director().pushScene(std::move(pause));
}

void Scene_Game::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) Callback_Pause(nullptr);
}
