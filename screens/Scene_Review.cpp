#include "screens/Scene_Review.h"

#include <utility>
#include <vector>

#include "app/SoundEffect.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "host/HostBridge.h"
#include "screens/BackKey.h"
#include "screens/ScreenBuilder.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

constexpr engine::Color3B kDimmed{175, 175, 175};
// The same in every language.
constexpr char kReviewCaption[] = "REVIEW";
constexpr float kReviewButtonWidth = 280;

}  // namespace

std::unique_ptr<engine::Scene> Scene_Review::createScene() {
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer));
    return scene;
}

std::unique_ptr<Scene_Review> Scene_Review::create() {
    auto layer = std::make_unique<Scene_Review>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool Scene_Review::init() {
    // Bound to this layer, and the result screen's own back key still listens beneath: one
    // press closes the prompt and then leaves the result screen too.
    BackKey::bindTo(this, [this] { Callback_Close(nullptr); });

    ScreenBuilder build;
    auto bg = build.background();
    bg->setColor(kDimmed);
    addChild(std::move(bg));
    auto panel = ScreenBuilder::rectangle({338, 338}, ScreenBuilder::kWhite, 255, {0.5f, 0});
    panel->setPosition(240, 190);
    addChild(std::move(panel));
    auto message = ScreenBuilder::label(g_TEXT.Get_Text(16), 24, ScreenBuilder::kBlack,
                                        ScreenBuilder::kPanelRoom);
    message->setAlignment(engine::TextAlignment::Center);
    message->setPosition(240, 400);
    addChild(std::move(message));

    std::vector<std::unique_ptr<engine::MenuItemSprite>> items;
    auto review = build.button("btn_big.png", {240, 265},
                               ScreenBuilder::call(this, &Scene_Review::Callback_GotoReview));
    // This big button has no icon: its caption is centred on the whole button.
    auto caption = ScreenBuilder::label(kReviewCaption, 24, ScreenBuilder::kWhite,
                                        kReviewButtonWidth - 2 * ScreenBuilder::kMargin);
    caption->setPosition(140, 40);
    review->addChild(std::move(caption));
    items.push_back(std::move(review));
    items.push_back(build.button("btn_close.png", {380, 500},
                                 ScreenBuilder::call(this, &Scene_Review::Callback_Close)));
    addChild(engine::Menu::create(std::move(items)), 1);
    return build.complete() || ScreenBuilder::giveUp();
}

void Scene_Review::Callback_GotoReview(engine::Node* /*sender*/) {
    gotoReviewJNI();
    engine::Engine::get().director().popScene();
}

void Scene_Review::Callback_Close(engine::Node* /*sender*/) {
    SoundEffect::play("s_click.wav");
    engine::Engine::get().director().popScene();
}
