#include "screens/Scene_Pause.h"

#include <utility>
#include <vector>

#include "app/SoundEffect.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "screens/BackKey.h"
#include "screens/Scene_Title.h"
#include "screens/ScreenBuilder.h"
#include "screens/SoundButton.h"
#include "state/GameData.h"
#include "state/StoredSettings.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

// A big button with its icon at (40, 40) and its caption ending at (246, 40).
std::unique_ptr<engine::MenuItemSprite> bigButton(ScreenBuilder& build, engine::Vec2 at,
                                                  const char* icon, int iconTag, int textId,
                                                  engine::MenuItemSprite::Callback callback) {
    auto button = build.button("btn_big.png", at, std::move(callback));
    auto picture = build.sprite(icon);
    picture->setPosition(40, 40);
    button->addChild(std::move(picture), 0, iconTag);
    button->addChild(ScreenBuilder::bigButtonCaption(g_TEXT.Get_Text(textId), 24));
    return button;
}

}  // namespace

std::unique_ptr<engine::Scene> Scene_Pause::createScene() {
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer));
    return scene;
}

std::unique_ptr<Scene_Pause> Scene_Pause::create() {
    auto layer = std::make_unique<Scene_Pause>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool Scene_Pause::init() {
    // Bound to this layer: the match's own back key is silent while it is covered.
    BackKey::bindTo(this, [this] { Callback_Close(nullptr); });

    ScreenBuilder build;
    addChild(build.background());
    auto board = ScreenBuilder::rectangle({338, 338}, ScreenBuilder::kWhite, 64, {0.5f, 0});
    board->setPosition(240, 240);
    addChild(std::move(board));
    auto heading = ScreenBuilder::label(g_TEXT.Get_Text(10), 48, ScreenBuilder::kWhite,
                                        ScreenBuilder::kScreenRoom);
    heading->setPosition(240, 640);
    addChild(std::move(heading));

    std::vector<std::unique_ptr<engine::MenuItemSprite>> items;
    items.push_back(bigButton(build, {240, 480}, SoundButton::iconFrame(), SoundButton::kIconTag,
                              11, ScreenBuilder::call(this, &Scene_Pause::Callback_Sound)));
    items.push_back(bigButton(build, {240, 400}, "icon_exit.png", kNoTag, 12,
                              ScreenBuilder::call(this, &Scene_Pause::Callback_Exit)));
    items.push_back(bigButton(build, {240, 320}, "icon_start.png", kNoTag, 13,
                              ScreenBuilder::call(this, &Scene_Pause::Callback_Close)));
    items.push_back(build.button("btn_close.png", {380, 550},
                                 ScreenBuilder::call(this, &Scene_Pause::Callback_Close)));
    addChild(engine::Menu::create(std::move(items)), 1);
    // The sound button shows the other icon when pressed.
    for (const char* frame : {"icon_sound.png", "icon_sound_off.png"}) build.require(frame);
    return build.complete() || ScreenBuilder::giveUp();
}

void Scene_Pause::Callback_Close(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    engine::Engine::get().director().popScene();
}

void Scene_Pause::Callback_Sound(engine::Node* sender) {
    SoundButton::toggle(sender, {40, 40});
}

void Scene_Pause::Callback_Exit(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    auto title = Scene_Title::createScene();
    if (!title) return;
    // The match beneath is abandoned: it leaves with this screen rather than staying on the
    // stack under the title, with its physics world, for the rest of the run.
    engine::Director& director = engine::Engine::get().director();
    director.popToRootScene();
    director.replaceScene(std::move(title));
}
