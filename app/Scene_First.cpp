/*
 * Builds the splash and hands over to the title by a timed action: after 1 s the title is built
 * and a 0.5 s fade starts, about 1.5 s in all.
 */
#include "app/Scene_First.h"

#include "app/AssetCatalog.h"
#include "app/DesignArea.h"
#include "engine/actions/Actions.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "screens/Scene_Title.h"
#include "state/GameData.h"
#include "state/StoredSettings.h"

bool Scene_First::init() {
    // Read once per start, here: the title and the result screen rely on them being loaded.
    g_Data.soundOn = StoredSettings::soundOn();
    g_Data.reviewShown = StoredSettings::reviewShown();

    auto picture = engine::Sprite::create(engine::Engine::get().frames(),
                                          std::string(AssetCatalog::kSplashImage));
    if (!picture) return false;
    picture->setPosition(DesignArea::kCentre);
    engine::Sprite* shown = addChild(std::move(picture));
    // The action can capture this because it runs on a child the layer owns. The move has emptied
    // picture, so the pointer from addChild is used.
    shown->runAction(
        engine::Sequence::create(engine::DelayTime::create(kShowSeconds),
                                 engine::CallFunc::create([this] { Callback_gotoTitle(); })));
    return true;
}

void Scene_First::Callback_gotoTitle() {
    auto title = Scene_Title::createScene();
    // With no title to show, the splash stays the running scene.
    if (!title) return;
    engine::Engine::get().director().replaceSceneWithTileFade(std::move(title), kFadeSeconds);
}
