#include "screens/Scene_Title.h"

#include <utility>
#include <vector>

#include "app/SoundEffect.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "host/HostBridge.h"
#include "match/Scene_Game.h"
#include "screens/BackKey.h"
#include "screens/DisplayLanguage.h"
#include "screens/Scene_Quit.h"
#include "screens/ScreenBuilder.h"
#include "screens/SoundButton.h"
#include "state/GameData.h"
#include "state/StoredSettings.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

constexpr engine::Vec2 kBallIcon{48, 640};
constexpr char kVersion[] = "ver 1.0.5";

}  // namespace

std::unique_ptr<engine::Scene> Scene_Title::createScene() {
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer));
    return scene;
}

std::unique_ptr<Scene_Title> Scene_Title::create() {
    auto layer = std::make_unique<Scene_Title>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool Scene_Title::init() {
    engine::log("= title =");
    // A stored choice wins over the device language the host reported. Read once: the host
    // may write another one meanwhile, and the texts and the rating mark must agree.
    const int language = StoredSettings::language(g_Data.language);
    g_Data.language = language;
    DisplayLanguage::apply(language);
    g_Data.stageCount = StoredSettings::stageCount();
    BackKey::takeOverInput([this] { Callback_Quit(nullptr); });

    ScreenBuilder build;
    addChild(build.background());
    auto ball = build.sprite("icon_ball.png");
    ball->setPosition(kBallIcon);
    ball->runAction(engine::RepeatForever::create(engine::RotateBy::create(10, 360)));
    addChild(std::move(ball));
    if (language == 0) {
        auto mark = build.sprite("mark_rate(64x76).png");
        mark->setPosition(420, 560);
        addChild(std::move(mark));
    }
    auto version = ScreenBuilder::label(kVersion, 12, ScreenBuilder::kBlack);
    version->setAnchorPoint({1, 0});
    version->setPosition(480, 0);
    addChild(std::move(version));
    buttonLayer_ = addChild(engine::Layer::create());
    // The buttons are built again when the sign-in or the sound changes: both looks now.
    for (const char* frame : {"btn_in.png", "btn_out.png", "icon_sound.png", "icon_sound_off.png"})
        build.require(frame);
    complete_ = build.complete();
    fInit_buttons();
    if (!complete_) return ScreenBuilder::giveUp();

    g_Data.firstAutoLogin = StoredSettings::firstAutoLogin();
    if (g_Data.firstAutoLogin) {
        gameServicesSignInJNI();
        g_Data.firstAutoLogin = false;
        StoredSettings::setFirstAutoLogin(false);
    }
    showBannerAdJNI();
    hideMediumAdJNI();
    scheduleUpdate();
    return true;
}

void Scene_Title::fInit_buttons() {
    ScreenBuilder build;
    // The name's lines start right of the ball and end before the screen's edge.
    const engine::Vec2 nameAt = kBallIcon + engine::Vec2{40, 0};
    const float nameRoom = 480 - ScreenBuilder::kMargin - nameAt.x;
    auto first = ScreenBuilder::label(g_TEXT.Get_Text(1), 32, ScreenBuilder::kBlack, nameRoom);
    first->setAnchorPoint({0, 0});
    first->setPosition(nameAt + engine::Vec2{0, -7});
    buttonLayer_->addChild(std::move(first));
    auto second = ScreenBuilder::label(g_TEXT.Get_Text(2), 24, ScreenBuilder::kWhite, nameRoom);
    second->setAnchorPoint({0, 1});
    second->setPosition(nameAt);
    buttonLayer_->addChild(std::move(second));

    std::vector<std::unique_ptr<engine::MenuItemSprite>> items;

    auto start = build.button("btn_big.png", {240, 255},
                              ScreenBuilder::call(this, &Scene_Title::Callback_Start));
    auto startIcon = build.sprite("icon_start.png");
    startIcon->setPosition(40, 40);
    start->addChild(std::move(startIcon));
    start->addChild(ScreenBuilder::bigButtonCaption(g_TEXT.Get_Text(3), 26));
    items.push_back(std::move(start));

    items.push_back(build.button("btn_moregame_s.png", {100, 50},
                                 ScreenBuilder::call(this, &Scene_Title::Callback_MoreGame)));
    items.push_back(build.button("btn_board.png", {220, 50},
                                 ScreenBuilder::call(this, &Scene_Title::Callback_Board)));
    items.push_back(build.button("btn_achive.png", {290, 50},
                                 ScreenBuilder::call(this, &Scene_Title::Callback_Achie)));
    // Read only after the refresh step has taken `refreshTitle`, which publishes it.
    items.push_back(build.button(
        g_Data.gpgsLoginOK.load(std::memory_order_acquire) ? "btn_out.png" : "btn_in.png",
        {360, 50}, ScreenBuilder::call(this, &Scene_Title::Callback_GCLog)));
    items.push_back(build.button("btn_share.png", {430, 50},
                                 ScreenBuilder::call(this, &Scene_Title::Callback_Share)));

    auto sound = build.button("btn_small.png", {365, 640},
                              ScreenBuilder::call(this, &Scene_Title::Callback_Sound));
    auto icon = build.sprite(SoundButton::iconFrame());
    icon->setPosition(35, 35);
    sound->addChild(std::move(icon), 0, SoundButton::kIconTag);
    items.push_back(std::move(sound));

    auto language = build.button("btn_small.png", {435, 640},
                                 ScreenBuilder::call(this, &Scene_Title::Callback_Langu));
    auto globe = build.sprite("icon_language.png");
    globe->setPosition(35, 35);
    language->addChild(std::move(globe));
    items.push_back(std::move(language));

    buttonLayer_->addChild(engine::Menu::create(std::move(items)), 1);
    if (!build.complete()) complete_ = false;
}

void Scene_Title::update(float /*dt*/) {
    // Taken and cleared in one step, so that a report landing meanwhile is not lost.
    if (!g_Data.refreshTitle.exchange(false, std::memory_order_acq_rel)) return;
    buttonLayer_->removeAllChildren();
    fInit_buttons();
}

void Scene_Title::Callback_Start(engine::Node* /*sender*/) {
    auto match = Scene_Game::createScene();
    if (!match) return;
    engine::Engine::get().director().replaceScene(std::move(match));
}

void Scene_Title::Callback_MoreGame(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    gotoMoregameJNI();
}

void Scene_Title::Callback_Board(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    showLeaderboardJNI();
}

void Scene_Title::Callback_Achie(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    showAchievementJNI();
}

void Scene_Title::Callback_GCLog(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    // The button keeps its picture until the host reports the new state.
    if (g_Data.gpgsLoginOK.load(std::memory_order_acquire))
        gameServicesSignOutJNI();
    else
        gameServicesSignInJNI();
}

void Scene_Title::Callback_Share(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    openShareViaJNI();
}

void Scene_Title::Callback_Sound(engine::Node* sender) {
    SoundButton::toggle(sender, {35, 35});
}

void Scene_Title::Callback_Quit(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    auto quit = Scene_Quit::createScene();
    if (!quit) return;
    engine::Engine::get().director().replaceScene(std::move(quit));
}
