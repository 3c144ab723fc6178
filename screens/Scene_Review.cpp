/*
 * Lays a dimmed background and a panel with a message, a review button and a close button over the
 * scene that pushed it. Both ways out end in popScene, which uncovers that scene; the review
 * button calls the host first. Nothing is stored or counted here, so the caller must do its
 * bookkeeping before the push.
 */
#include "screens/Scene_Review.h"

#include <utility>
#include <vector>

#include "app/AssetCatalog.h"
#include "app/DesignArea.h"
#include "app/Palette.h"
#include "app/SoundEffect.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "host/HostBridge.h"
#include "screens/BackKey.h"
#include "screens/ScreenBuilder.h"
#include "text/GAME_INFO_TEXT.h"
#include "text/TextId.h"

namespace {

// As a tint, 175 of 255 leaves about 69 per cent of each colour channel.
constexpr engine::Color3B kDimmed{175, 175, 175};
constexpr float kPanelBottom = 190;
constexpr engine::Vec2 kMessagePos{DesignArea::kCentreX, 400};
constexpr engine::Vec2 kReviewPos{DesignArea::kCentreX, 265};
// The same in every language.
constexpr char kReviewCaption[] = "REVIEW";
constexpr float kReviewButtonWidth = 280;
// In the button's own space, as the caption is its child. The x follows from the width, 280 / 2 =
// 140, so a change of the width keeps the caption centred.
constexpr engine::Vec2 kReviewCaptionPos{kReviewButtonWidth / 2, 40};
constexpr engine::Vec2 kClosePos{380, 500};

}  // namespace

bool Scene_Review::init() {
    // Bound to this layer, and the result screen's own back key still listens beneath: one
    // press closes the prompt and then leaves the result screen too.
    BackKey::bindTo(this, [this] { Callback_Close(nullptr); });

    ScreenBuilder build;
    // Held in a variable so that it can be tinted before the layer takes ownership.
    auto bg = build.background();
    bg->setColor(kDimmed);
    addChild(std::move(bg));
    addChild(ScreenBuilder::board(Palette::kOpaque, kPanelBottom));
    auto message =
        build.label(g_TEXT.Get_Text(text_id::kReviewMessage), ScreenBuilder::kCaptionSize,
                    Palette::kBlack, ScreenBuilder::kPanelRoom);
    // Centres the lines of the message against each other; the position below places the label as
    // a whole.
    message->setAlignment(engine::TextAlignment::Center);
    message->setPosition(kMessagePos);
    addChild(std::move(message));

    std::vector<std::unique_ptr<engine::MenuItemSprite>> items;
    auto review = build.button(AssetCatalog::kFrameBigButton, kReviewPos,
                               ScreenBuilder::call(this, &Scene_Review::Callback_GotoReview));
    // This big button has no icon: its caption is centred on the whole button.
    auto caption = build.label(kReviewCaption, ScreenBuilder::kCaptionSize, Palette::kWhite,
                               kReviewButtonWidth - 2 * ScreenBuilder::kMargin);
    caption->setPosition(kReviewCaptionPos);
    // The caption has to be attached before the button is moved into `items`, after which `review`
    // is null.
    review->addChild(std::move(caption));
    items.push_back(std::move(review));
    items.push_back(build.button(AssetCatalog::kFrameClose, kClosePos,
                                 ScreenBuilder::call(this, &Scene_Review::Callback_Close)));
    addChild(engine::Menu::create(std::move(items)), ScreenBuilder::kMenuZ);
    return build.complete() || ScreenBuilder::giveUp();
}

void Scene_Review::Callback_GotoReview(engine::Node* /*sender*/) {
    gotoReviewJNI();
    // The prompt closes whatever comes of the request, as no result of the host call is looked at.
    engine::Engine::get().director().popScene();
}

void Scene_Review::Callback_Close(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    engine::Engine::get().director().popScene();
}
