#include "screens/Scene_Quit.h"

#include <utility>
#include <vector>

#include "app/SoundEffect.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "host/HostBridge.h"
#include "screens/BackKey.h"
#include "screens/Scene_Title.h"
#include "screens/ScreenBuilder.h"
#include "text/GAME_INFO_TEXT.h"

std::unique_ptr<engine::Scene> Scene_Quit::createScene() {
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer));
    return scene;
}

std::unique_ptr<Scene_Quit> Scene_Quit::create() {
    auto layer = std::make_unique<Scene_Quit>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool Scene_Quit::init() {
    BackKey::takeOverInput([this] { Callback_Nope(nullptr); });

    ScreenBuilder build;
    addChild(build.background());
    auto question = ScreenBuilder::label(g_TEXT.Get_Text(4), 24, ScreenBuilder::kBlack,
                                         ScreenBuilder::kScreenRoom);
    question->setPosition(240, 346);
    addChild(std::move(question));

    auto withIcon = [&build](std::unique_ptr<engine::MenuItemSprite> button, const char* icon) {
        auto picture = build.sprite(icon);
        picture->setPosition(75, 40);
        button->addChild(std::move(picture));
        return button;
    };
    std::vector<std::unique_ptr<engine::MenuItemSprite>> items;
    items.push_back(withIcon(build.button("btn_normal.png", {166, 260},
                                          ScreenBuilder::call(this, &Scene_Quit::Callback_Nope)),
                             "icon_close.png"));
    items.push_back(withIcon(build.button("btn_normal.png", {314, 260},
                                          ScreenBuilder::call(this, &Scene_Quit::Callback_Yeah)),
                             "icon_ok.png"));
    items.push_back(build.button("btn_moregame_b.png", {240, 170},
                                 ScreenBuilder::call(this, &Scene_Quit::Callback_MoreGame)));
    addChild(engine::Menu::create(std::move(items)), 1);
    if (!build.complete()) return ScreenBuilder::giveUp();

    hideBannerAdJNI();
    showMediumAdJNI();
    return true;
}

void Scene_Quit::Callback_Nope(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    auto title = Scene_Title::createScene();
    if (!title) return;
    engine::Engine::get().director().replaceScene(std::move(title));
}

void Scene_Quit::Callback_Yeah(engine::Node* /*sender*/) {
    engine::Engine::get().director().end();
}

void Scene_Quit::Callback_MoreGame(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    gotoMoregameJNI();
}
