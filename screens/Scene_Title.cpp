/*
 * Settles the language and the match count in g_Data, builds the home screen, then keeps its
 * buttons in step with what the host reports. init builds the fixed parts itself and leaves all
 * that can change to fInit_buttons. From then on update watches g_Data.refreshTitle and, when it
 * is set, empties `buttonLayer_` and calls fInit_buttons again, so a rebuild happens inside a
 * frame and not where the report lands. Button presses either call the host, change a setting or
 * replace this scene with another.
 */
#include "screens/Scene_Title.h"

#include <utility>
#include <vector>

#include "app/AssetCatalog.h"
#include "app/DesignArea.h"
#include "app/Palette.h"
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
#include "text/TextId.h"

namespace {

constexpr int kKorean = 0;                  // the only language that shows the rating mark
constexpr engine::Vec2 kBallIcon{48, 640};  // the title's two lines start beside it
constexpr double kBallTurnSeconds = 10;
constexpr float kFullTurn = 360;
constexpr engine::Vec2 kRateMarkPos{420, 560};
constexpr char kVersion[] = "ver 1.0.5";
constexpr float kVersionSize = 12;
constexpr engine::Vec2 kAnchorBottomRight{1, 0};
// With the anchor above, the text's own bottom right corner lies exactly in the screen's corner,
// so a longer version text grows to the left.
constexpr engine::Vec2 kBottomRight{DesignArea::kWidth, 0};
constexpr engine::Vec2 kAnchorTopLeft{0, 1};
constexpr engine::Vec2 kNameOffset{40, 0};  // from the ball
constexpr float kFirstLineSize = 32;
// The first line stands on its bottom edge at y = 640 - 7 = 633, while the second hangs from its
// top edge at 640. The two boxes overlap by 7, which closes up the gap between the lines.
constexpr engine::Vec2 kFirstLineDrop{0, -7};
constexpr float kSecondLineSize = 24;
constexpr engine::Vec2 kStartPos{DesignArea::kCentreX, 255};
constexpr float kStartCaptionSize = 26;
// The row of small buttons along the bottom edge, and the two at the top right.
constexpr float kRowY = 50;
constexpr engine::Vec2 kMoreGamesPos{100, kRowY};
constexpr engine::Vec2 kLeaderboardPos{220, kRowY};
constexpr engine::Vec2 kAchievementsPos{290, kRowY};
constexpr engine::Vec2 kSignInPos{360, kRowY};
constexpr engine::Vec2 kSharePos{430, kRowY};
constexpr engine::Vec2 kSoundPos{365, 640};
constexpr engine::Vec2 kLanguagePos{435, 640};

}  // namespace

bool Scene_Title::init() {
    engine::log("= title =");
    // A stored choice wins over the device language the host reported. Read once: the host
    // may write another one meanwhile, and the texts and the rating mark must agree.
    const int language = StoredSettings::language(g_Data.language);
    // Written back so that the shared state names the language that is applied next, even where a
    // stored choice overrode the host's.
    g_Data.language = language;
    DisplayLanguage::apply(language);
    // Discards what the result screen counted in memory: with 3 counted and 0 stored, the count is
    // 0 again.
    g_Data.stageCount = StoredSettings::stageCount();
    // Back does not end the app from here; it leads to the quit question first.
    BackKey::takeOverInput([this] { Callback_Quit(nullptr); });

    ScreenBuilder build;
    addChild(build.background());
    auto ball = build.sprite(AssetCatalog::kFrameTitleBall);
    ball->setPosition(kBallIcon);
    // A full turn ends where it began, so the repeats join without a jump: 360 degrees in 10 s, or
    // 36 a second.
    ball->runAction(
        engine::RepeatForever::create(engine::RotateBy::create(kBallTurnSeconds, kFullTurn)));
    addChild(std::move(ball));
    if (language == kKorean) {
        auto mark = build.sprite(AssetCatalog::kFrameRateMark);
        mark->setPosition(kRateMarkPos);
        addChild(std::move(mark));
    }
    auto version = build.label(kVersion, kVersionSize, Palette::kBlack);
    version->setAnchorPoint(kAnchorBottomRight);
    version->setPosition(kBottomRight);
    addChild(std::move(version));
    // Has to exist before fInit_buttons runs, since that adds to it. The screen owns the layer;
    // the member is a plain pointer to it.
    buttonLayer_ = addChild(engine::Layer::create());
    // The buttons are built again when the sign-in or the sound changes: both looks now.
    for (const char* frame : {AssetCatalog::kFrameSignIn, AssetCatalog::kFrameSignOut,
                              AssetCatalog::kFrameIconSound, AssetCatalog::kFrameIconSoundOff})
        build.require(frame);
    // Set before fInit_buttons, which can only lower it to false. Assigned afterwards, it would
    // wipe out a failure found there.
    complete_ = build.complete();
    fInit_buttons();
    if (!complete_) return ScreenBuilder::giveUp();

    // The flag allows one automatic sign-in. It is cleared in memory and in storage right after
    // the request, without waiting for the outcome, so after a refusal the player signs in with
    // the button.
    g_Data.firstAutoLogin = StoredSettings::firstAutoLogin();
    if (g_Data.firstAutoLogin) {
        gameServicesSignInJNI();
        g_Data.firstAutoLogin = false;
        StoredSettings::setFirstAutoLogin(false);
    }
    // Undoes the pair of calls the quit screen makes. It stands after the completeness check, so a
    // title that gave up leaves the ads alone.
    showBannerAdJNI();
    hideMediumAdJNI();
    // Starts the calls of update; without them a request in refreshTitle would go unnoticed.
    scheduleUpdate();
    return true;
}

void Scene_Title::fInit_buttons() {
    // Needs its own builder, because it runs again long after the one in init is gone. What this
    // one finds missing reaches init through `complete_`.
    ScreenBuilder build;
    // The name's lines start right of the ball and end before the screen's edge.
    const engine::Vec2 nameAt = kBallIcon + kNameOffset;
    // The name starts at x = 48 + 40 = 88, so its room is the screen's width less 88 and the
    // margin. Both lines get the same limit.
    const float nameRoom = DesignArea::kWidth - ScreenBuilder::kMargin - nameAt.x;
    auto first = build.label(g_TEXT.Get_Text(text_id::kTitleFirstLine), kFirstLineSize,
                             Palette::kBlack, nameRoom);
    first->setAnchorPoint(ScreenBuilder::kAnchorBottomLeft);
    first->setPosition(nameAt + kFirstLineDrop);
    buttonLayer_->addChild(std::move(first));
    auto second = build.label(g_TEXT.Get_Text(text_id::kTitleSecondLine), kSecondLineSize,
                              Palette::kWhite, nameRoom);
    second->setAnchorPoint(kAnchorTopLeft);
    second->setPosition(nameAt);
    buttonLayer_->addChild(std::move(second));

    std::vector<std::unique_ptr<engine::MenuItemSprite>> items;

    items.push_back(build.bigButton(kStartPos, AssetCatalog::kFrameIconStart, kNoTag,
                                    g_TEXT.Get_Text(text_id::kStart), kStartCaptionSize,
                                    ScreenBuilder::call(this, &Scene_Title::Callback_Start)));

    items.push_back(build.button(AssetCatalog::kFrameMoreGamesSmall, kMoreGamesPos,
                                 ScreenBuilder::call(this, &Scene_Title::Callback_MoreGame)));
    items.push_back(build.button(AssetCatalog::kFrameLeaderboard, kLeaderboardPos,
                                 ScreenBuilder::call(this, &Scene_Title::Callback_Board)));
    items.push_back(build.button(AssetCatalog::kFrameAchievements, kAchievementsPos,
                                 ScreenBuilder::call(this, &Scene_Title::Callback_Achie)));
    // Read only after the refresh step has taken `refreshTitle`, which publishes it.
    items.push_back(build.button(
        g_Data.gpgsLoginOK.load(std::memory_order_acquire) ? AssetCatalog::kFrameSignOut
                                                           : AssetCatalog::kFrameSignIn,
        kSignInPos, ScreenBuilder::call(this, &Scene_Title::Callback_GCLog)));
    items.push_back(build.button(AssetCatalog::kFrameShare, kSharePos,
                                 ScreenBuilder::call(this, &Scene_Title::Callback_Share)));

    auto sound = build.button(AssetCatalog::kFrameSmallButton, kSoundPos,
                              ScreenBuilder::call(this, &Scene_Title::Callback_Sound));
    auto icon = build.sprite(SoundButton::iconFrame());
    icon->setPosition(ScreenBuilder::kSmallIconPos);
    // Tagged, unlike the globe below, because this icon is changed when the button is pressed.
    sound->addChild(std::move(icon), 0, SoundButton::kIconTag);
    items.push_back(std::move(sound));

    auto language = build.button(AssetCatalog::kFrameSmallButton, kLanguagePos,
                                 ScreenBuilder::call(this, &Scene_Title::Callback_Langu));
    auto globe = build.sprite(AssetCatalog::kFrameIconLanguage);
    globe->setPosition(ScreenBuilder::kSmallIconPos);
    language->addChild(std::move(globe));
    items.push_back(std::move(language));

    buttonLayer_->addChild(engine::Menu::create(std::move(items)), ScreenBuilder::kMenuZ);
    // Never sets the flag back to true, so success here cannot hide a piece that init found
    // missing.
    if (!build.complete()) complete_ = false;
}

void Scene_Title::update(float /*dt*/) {
    // Taken and cleared in one step, so that a report landing meanwhile is not lost.
    if (!g_Data.refreshTitle.exchange(false, std::memory_order_acq_rel)) return;
    // fInit_buttons only adds, so the layer must be emptied first or the labels and buttons would
    // lie there twice. Several requests between two frames lead to one rebuild, which reads the
    // state as it is then.
    buttonLayer_->removeAllChildren();
    fInit_buttons();
}

void Scene_Title::Callback_Start(engine::Node* /*sender*/) {
    auto match = Scene_Game::createScene();
    // With no match to show, the title simply stays.
    if (!match) return;
    engine::Engine::get().director().replaceScene(std::move(match));
}

void Scene_Title::Callback_MoreGame(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    gotoMoregameJNI();
}

void Scene_Title::Callback_Board(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    showLeaderboardJNI();
}

void Scene_Title::Callback_Achie(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    showAchievementJNI();
}

void Scene_Title::Callback_GCLog(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    // The button keeps its picture until the host reports the new state.
    if (g_Data.gpgsLoginOK.load(std::memory_order_acquire))
        gameServicesSignOutJNI();
    else
        gameServicesSignInJNI();
}

void Scene_Title::Callback_Share(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    openShareViaJNI();
}

void Scene_Title::Callback_Sound(engine::Node* sender) {
    // Changes this one button in place, with no rebuild of the layer asked for.
    SoundButton::toggle(sender, ScreenBuilder::kSmallIconPos);
}

void Scene_Title::Callback_Quit(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    auto quit = Scene_Quit::createScene();
    if (!quit) return;
    // Replaced rather than pushed: the quit screen drops all listeners and its no button builds a
    // new title, so nothing of this one has to survive.
    engine::Engine::get().director().replaceScene(std::move(quit));
}
