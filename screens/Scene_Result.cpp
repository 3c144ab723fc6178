/*
 * Shows the outcome of a match in two stages. init builds the fixed part and a counter node whose
 * height stands for the running score, and update copies that height into the score label frame by
 * frame. When the counter's action sequence reaches its end it calls fCreateUI, which adds the
 * buttons, counts the match and may push the review prompt. The stages are linked by the counter's
 * tag, scoreLabel_ and g_Data, so g_Data must hold the match's result before this screen is
 * created.
 */
#include "screens/Scene_Result.h"

#include <string>
#include <utility>
#include <vector>

#include "app/AssetCatalog.h"
#include "app/DesignArea.h"
#include "app/Palette.h"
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
#include "text/TextId.h"

namespace {

constexpr float kCentreX = DesignArea::kCentreX;
constexpr uint8_t kBoardOpacity = 64;
constexpr float kBoardBottom = 240;
constexpr engine::Vec2 kHeadingPos{kCentreX, 660};
constexpr float kBestSize = 18;
constexpr engine::Vec2 kBestPos{kCentreX, 617};
constexpr engine::Vec2 kScorePos{kCentreX, 450};  // the circle and the number in it
constexpr float kScoreSize = 48;
constexpr float kCaptionSize = 18;
constexpr engine::Vec2 kCaptionPos{kCentreX, 400};
constexpr engine::Color3B kCaptionGrey{166, 166, 166};
constexpr float kNewRecordSize = 24;
constexpr engine::Vec2 kNewRecordPos{kCentreX, 562};
constexpr engine::Color3B kNewRecordBlue{0, 0, 255};
// The targets of three tints in a row; at 0.1 s each, a round takes 0.3 s. The cycle does not come
// back to kNewRecordBlue, which is only the colour it starts from.
constexpr engine::Color3B kNewRecordCycle[] = {{255, 0, 255}, {255, 255, 0}, {128, 128, 128}};
constexpr double kTintSeconds = 0.1;
constexpr engine::Size kCounterSize{DesignArea::kWidth, 1};
constexpr engine::Vec2 kRetryPos{kCentreX, 320};
// The negative y puts the button below the bottom edge, from where it travels 220 up to kShareTo.
constexpr engine::Vec2 kShareFrom{kCentreX, -50};
constexpr engine::Vec2 kShareTo{kCentreX, 170};
constexpr float kShareCaptionSize = 18;
constexpr engine::Vec2 kShareCaptionPos{32, -30};
constexpr double kShareSeconds = 1.5;
// The period of the elastic ease: a smaller value makes the button swing faster around its target.
constexpr float kSharePeriod = 0.3f;

}  // namespace

bool Scene_Result::init() {
    // Drops the match's touch and contact listeners too.
    BackKey::takeOverInput([this] { Callback_Close(nullptr); });

    ScreenBuilder build;
    addChild(build.background());
    addChild(ScreenBuilder::board(kBoardOpacity, kBoardBottom));
    auto heading = build.label(g_TEXT.Get_Text(text_id::kResult), ScreenBuilder::kHeadingSize,
                               Palette::kWhite, ScreenBuilder::kScreenRoom);
    heading->setPosition(kHeadingPos);
    addChild(std::move(heading));
    auto best = build.label(g_TEXT.withNumber(text_id::kBestScore, g_Data.bestScore), kBestSize,
                            Palette::kBlack, ScreenBuilder::kScreenRoom);
    best->setPosition(kBestPos);
    addChild(std::move(best));
    auto circle = build.sprite(AssetCatalog::kFrameScoreCircle);
    circle->setPosition(kScorePos);
    addChild(std::move(circle));
    auto score = build.label("0", kScoreSize, Palette::kBlack, ScreenBuilder::kPanelRoom);
    score->setPosition(kScorePos);
    // The screen owns the label from here on and addChild returns a plain pointer to it. update
    // writes through that pointer, so the label must not be removed while the screen lives.
    scoreLabel_ = addChild(std::move(score), 0, kScoreLabelTag);
    auto caption = build.label(g_TEXT.Get_Text(text_id::kGoalCaption), kCaptionSize, kCaptionGrey,
                               ScreenBuilder::kPanelRoom);
    caption->setPosition(kCaptionPos);
    addChild(std::move(caption));
    if (g_Data.newBestScore) {
        auto record = build.label(g_TEXT.Get_Text(text_id::kNewRecord), kNewRecordSize,
                                  kNewRecordBlue, ScreenBuilder::kPanelRoom);
        record->setPosition(kNewRecordPos);
        record->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::TintTo::create(kTintSeconds, kNewRecordCycle[0]),
                                     engine::TintTo::create(kTintSeconds, kNewRecordCycle[1]),
                                     engine::TintTo::create(kTintSeconds, kNewRecordCycle[2]))));
        addChild(std::move(record));
    }

    // Its height is the number shown: it climbs from 0 to the score, so the display never
    // passes the score, and once it is gone the display shows the score itself.
    auto counter = ScreenBuilder::rectangle(kCounterSize, Palette::kWhite, 0,
                                            ScreenBuilder::kAnchorBottomLeft);
    counter->setPosition(0, 0);
    // The order matters: fCreateUI runs while the counter still exists, and its removal then makes
    // update fall back to g_Data.score. With a score of 30 the height passes about 15 after 0.75 s
    // and reaches 30 at 1.5 s. The lambda can hold `this` because the counter is a child of this
    // screen and does not outlive it.
    counter->runAction(engine::Sequence::create(
        engine::MoveTo::create(kCountUpSeconds, {0, static_cast<float>(g_Data.score)}),
        engine::CallFunc::create([this] { fCreateUI(); }), engine::RemoveSelf::create()));
    addChild(std::move(counter), 0, kCountUpTag);
    // The buttons come after the count-up: their frames are checked now, with the rest.
    for (const char* frame : {AssetCatalog::kFrameBigButton, AssetCatalog::kFrameIconStart,
                              AssetCatalog::kFrameClose, AssetCatalog::kFrameShare})
        build.require(frame);
    if (!build.complete()) return ScreenBuilder::giveUp();

    // Reached only by a complete screen, so one that gave up neither asks for the ad nor gets
    // updates.
    showIntersAdJNI();
    scheduleUpdate();
    return true;
}

void Scene_Result::update(float /*dt*/) {
    if (!scoreLabel_) return;
    const engine::Node* counter = getChildByTag(kCountUpTag);
    // The cast drops the fraction: a height of 7.9 shows as 7, so a number appears only once the
    // counter has reached it.
    const int shown = counter ? static_cast<int>(counter->position().y) : g_Data.score;
    scoreLabel_->setString(std::to_string(shown));
}

void Scene_Result::fCreateUI() {
    // A builder of its own, since the one in init is gone by now. Its complete() is not asked,
    // because init has already required the frames used here.
    ScreenBuilder build;
    std::vector<std::unique_ptr<engine::MenuItemSprite>> items;
    items.push_back(build.bigButton(kRetryPos, AssetCatalog::kFrameIconStart, kNoTag,
                                    g_TEXT.Get_Text(text_id::kRetry), ScreenBuilder::kCaptionSize,
                                    ScreenBuilder::call(this, &Scene_Result::Callback_Retry)));
    items.push_back(build.button(AssetCatalog::kFrameClose, ScreenBuilder::kCloseButtonPos,
                                 ScreenBuilder::call(this, &Scene_Result::Callback_Close)));
    // Kept in a variable until its caption and its action are attached, because pushing it into
    // `items` gives the ownership away.
    auto share = build.button(AssetCatalog::kFrameShare, kShareFrom,
                              ScreenBuilder::call(this, &Scene_Result::Callback_Share));
    // Under the share button, centred on the screen's middle.
    auto shareCaption = build.label(g_TEXT.Get_Text(text_id::kShareScore), kShareCaptionSize,
                                    Palette::kBlack, ScreenBuilder::kScreenRoom);
    shareCaption->setPosition(kShareCaptionPos);
    share->addChild(std::move(shareCaption));
    // The elastic ease shoots past kShareTo and swings back before it settles there. The caption
    // is a child of the button and travels with it.
    share->runAction(engine::EaseElasticOut::create(engine::MoveTo::create(kShareSeconds, kShareTo),
                                                    kSharePeriod));
    items.push_back(std::move(share));
    addChild(engine::Menu::create(std::move(items)), ScreenBuilder::kMenuZ);

    // After the prompt has been shown, matches are no longer counted here either.
    if (g_Data.reviewShown) return;
    // Counted in memory only: the title screen brings it back to what is stored.
    ++g_Data.stageCount;
    // Both conditions must hold for the same match. Counting from 0, the first four matches never
    // ask. The fifth gives 5 > 4 and asks if it set a best score; if it did not, the count stays
    // above the limit and a later match can still ask.
    if (g_Data.stageCount <= kMatchesBeforeReview || !g_Data.newBestScore) return;
    // Stored before the prompt exists, so it never comes back whatever the player does.
    g_Data.reviewShown = true;
    StoredSettings::setReviewShown(true);
    // Memory and storage are reset together, so the title reads back the same count that is held
    // here.
    g_Data.stageCount = 0;
    StoredSettings::setStageCount(0);
    // Pushed rather than replaced: this screen stays beneath with its buttons and is uncovered
    // when the prompt pops itself.
    if (auto prompt = Scene_Review::createScene())
        engine::Engine::get().director().pushScene(std::move(prompt));
}

void Scene_Result::Callback_Close(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    auto title = Scene_Title::createScene();
    // Returning here leaves the count-up running, so the buttons still appear on a screen that
    // could not be left.
    if (!title) return;
    engine::Engine::get().director().replaceScene(std::move(title));
    // This screen still runs its actions until the next frame: a key in the count-up's last
    // frame must not build the buttons, count the match or open the prompt over the title.
    if (engine::Node* counter = getChildByTag(kCountUpTag)) counter->stopAllActions();
}

void Scene_Result::Callback_Retry(engine::Node* /*sender*/) {
    auto match = Scene_Game::createScene();
    // A match that could not be built leaves this screen up, with its buttons still there to
    // press.
    if (!match) return;
    engine::Engine::get().director().replaceScene(std::move(match));
}

void Scene_Result::Callback_Share(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    openShareScoreJNI(g_Data.score);
}
