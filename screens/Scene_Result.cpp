#include "screens/Scene_Result.h"

#include <string>
#include <utility>
#include <vector>

#include "app/SoundEffect.h"
#include "engine/actions/Actions.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "host/HostBridge.h"
#include "match/Scene_Game.h"
#include "screens/BackKey.h"
#include "screens/Scene_Review.h"
#include "screens/Scene_Title.h"
#include "screens/ScreenBuilder.h"
#include "state/GameData.h"
#include "state/StoredSettings.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

constexpr engine::Color3B kCaptionGrey{166, 166, 166};
constexpr engine::Color3B kNewRecordBlue{0, 0, 255};
constexpr engine::Color3B kNewRecordCycle[] = {{255, 0, 255}, {255, 255, 0}, {128, 128, 128}};
constexpr double kTintSeconds = 0.1;
constexpr engine::Vec2 kShareFrom{240, -50};
constexpr engine::Vec2 kShareTo{240, 170};
constexpr double kShareSeconds = 1.5;
constexpr float kSharePeriod = 0.3f;

// The text with its one "%d" filled in.
std::string formatted(int textId, int value) {
    std::string text = g_TEXT.Get_Text(textId);
    const auto at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
    return text;
}

}  // namespace

std::unique_ptr<engine::Scene> Scene_Result::createScene() {
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer));
    return scene;
}

std::unique_ptr<Scene_Result> Scene_Result::create() {
    auto layer = std::make_unique<Scene_Result>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool Scene_Result::init() {
    // Drops the match's touch and contact listeners too.
    BackKey::takeOverInput([this] { Callback_Close(nullptr); });

    ScreenBuilder build;
    addChild(build.background());
    auto board = ScreenBuilder::rectangle({338, 338}, ScreenBuilder::kWhite, 64, {0.5f, 0});
    board->setPosition(240, 240);
    addChild(std::move(board));
    auto heading = ScreenBuilder::label(g_TEXT.Get_Text(17), 48, ScreenBuilder::kWhite,
                                        ScreenBuilder::kScreenRoom);
    heading->setPosition(240, 660);
    addChild(std::move(heading));
    auto best = ScreenBuilder::label(formatted(18, g_Data.bestScore), 18, ScreenBuilder::kBlack,
                                     ScreenBuilder::kScreenRoom);
    best->setPosition(240, 617);
    addChild(std::move(best));
    auto circle = build.sprite("score_board_circle.png");
    circle->setPosition(240, 450);
    addChild(std::move(circle));
    auto score = ScreenBuilder::label("0", 48, ScreenBuilder::kBlack, ScreenBuilder::kPanelRoom);
    score->setPosition(240, 450);
    addChild(std::move(score), 0, kScoreLabelTag);
    auto caption =
        ScreenBuilder::label(g_TEXT.Get_Text(7), 18, kCaptionGrey, ScreenBuilder::kPanelRoom);
    caption->setPosition(240, 400);
    addChild(std::move(caption));
    if (g_Data.newBestScore) {
        auto record = ScreenBuilder::label(g_TEXT.Get_Text(19), 24, kNewRecordBlue,
                                           ScreenBuilder::kPanelRoom);
        record->setPosition(240, 562);
        record->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::TintTo::create(kTintSeconds, kNewRecordCycle[0]),
                                     engine::TintTo::create(kTintSeconds, kNewRecordCycle[1]),
                                     engine::TintTo::create(kTintSeconds, kNewRecordCycle[2]))));
        addChild(std::move(record));
    }

    // Its height is the number shown: it climbs from 0 to the score, so the display never
    // passes the score, and once it is gone the display shows the score itself.
    auto counter = ScreenBuilder::rectangle({480, 1}, ScreenBuilder::kWhite, 0, {0, 0});
    counter->setPosition(0, 0);
    counter->runAction(engine::Sequence::create(
        engine::MoveTo::create(kCountUpSeconds, {0, static_cast<float>(g_Data.score)}),
        engine::CallFunc::create([this] { fCreateUI(); }), engine::RemoveSelf::create()));
    addChild(std::move(counter), 0, kCountUpTag);
    // The buttons come after the count-up: their frames are checked now, with the rest.
    for (const char* frame : {"btn_big.png", "icon_start.png", "btn_close.png", "btn_share.png"})
        build.require(frame);
    if (!build.complete()) return ScreenBuilder::giveUp();

    showIntersAdJNI();
    scheduleUpdate();
    return true;
}

void Scene_Result::update(float /*dt*/) {
    auto* label = dynamic_cast<engine::Label*>(getChildByTag(kScoreLabelTag));
    if (!label) return;
    const engine::Node* counter = getChildByTag(kCountUpTag);
    const int shown = counter ? static_cast<int>(counter->position().y) : g_Data.score;
    label->setString(std::to_string(shown));
}

void Scene_Result::fCreateUI() {
    ScreenBuilder build;
    std::vector<std::unique_ptr<engine::MenuItemSprite>> items;
    auto retry = build.button("btn_big.png", {240, 320},
                              ScreenBuilder::call(this, &Scene_Result::Callback_Retry));
    auto icon = build.sprite("icon_start.png");
    icon->setPosition(40, 40);
    retry->addChild(std::move(icon));
    retry->addChild(ScreenBuilder::bigButtonCaption(g_TEXT.Get_Text(15), 24));
    items.push_back(std::move(retry));
    items.push_back(build.button("btn_close.png", {380, 550},
                                 ScreenBuilder::call(this, &Scene_Result::Callback_Close)));
    auto share = build.button("btn_share.png", kShareFrom,
                              ScreenBuilder::call(this, &Scene_Result::Callback_Share));
    // Under the share button, centred on the screen's middle.
    auto shareCaption = ScreenBuilder::label(g_TEXT.Get_Text(21), 18, ScreenBuilder::kBlack,
                                             ScreenBuilder::kScreenRoom);
    shareCaption->setPosition(32, -30);
    share->addChild(std::move(shareCaption));
    share->runAction(engine::EaseElasticOut::create(engine::MoveTo::create(kShareSeconds, kShareTo),
                                                    kSharePeriod));
    items.push_back(std::move(share));
    addChild(engine::Menu::create(std::move(items)), 1);

    if (g_Data.reviewShown) return;
    // Counted in memory only: the title screen brings it back to what is stored.
    ++g_Data.stageCount;
    if (g_Data.stageCount <= kMatchesBeforeReview || !g_Data.newBestScore) return;
    // Stored before the prompt exists, so it never comes back whatever the player does.
    g_Data.reviewShown = true;
    StoredSettings::setReviewShown(true);
    g_Data.stageCount = 0;
    StoredSettings::setStageCount(0);
    if (auto prompt = Scene_Review::createScene())
        engine::Engine::get().director().pushScene(std::move(prompt));
}

void Scene_Result::Callback_Close(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    auto title = Scene_Title::createScene();
    if (!title) return;
    engine::Engine::get().director().replaceScene(std::move(title));
    // This screen still runs its actions until the next frame: a key in the count-up's last
    // frame must not build the buttons, count the match or open the prompt over the title.
    if (engine::Node* counter = getChildByTag(kCountUpTag)) counter->stopAllActions();
}

void Scene_Result::Callback_Retry(engine::Node* /*sender*/) {
    auto match = Scene_Game::createScene();
    if (!match) return;
    engine::Engine::get().director().replaceScene(std::move(match));
}

void Scene_Result::Callback_Share(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    openShareScoreJNI(g_Data.score);
}
