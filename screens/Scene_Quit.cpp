/*
 * Asks a question and acts on the answer: no builds a new title and replaces this scene with it,
 * yes ends the director, and the more-games button calls the host while this screen stays up. init
 * takes over the back key first, so back counts as no. The host's ads are switched only once every
 * piece is known to be there.
 */
#include "screens/Scene_Quit.h"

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
#include "screens/Scene_Title.h"
#include "screens/ScreenBuilder.h"
#include "text/GAME_INFO_TEXT.h"
#include "text/TextId.h"

namespace {

constexpr float kQuestionSize = 24;
constexpr engine::Vec2 kQuestionPos{DesignArea::kCentreX, 346};
// The two answers lie 74 to either side of x = 240: 166 on the left and 314 on the right.
constexpr engine::Vec2 kNopePos{166, 260};
constexpr engine::Vec2 kYeahPos{314, 260};
constexpr engine::Vec2 kIconPos{75, 40};  // on a normal button
constexpr engine::Vec2 kMoreGamesPos{DesignArea::kCentreX, 170};

}  // namespace

bool Scene_Quit::init() {
    BackKey::takeOverInput([this] { Callback_Nope(nullptr); });

    ScreenBuilder build;
    addChild(build.background());
    auto question = build.label(g_TEXT.Get_Text(text_id::kQuitQuestion), kQuestionSize,
                                Palette::kBlack, ScreenBuilder::kScreenRoom);
    question->setPosition(kQuestionPos);
    addChild(std::move(question));

    // Takes ownership of the button, hangs the picture on it and hands it back. The picture is a
    // child, so kIconPos is measured in the button's own space and one value serves both answers.
    auto withIcon = [&build](std::unique_ptr<engine::MenuItemSprite> button, const char* icon) {
        auto picture = build.sprite(icon);
        picture->setPosition(kIconPos);
        button->addChild(std::move(picture));
        return button;
    };
    std::vector<std::unique_ptr<engine::MenuItemSprite>> items;
    items.push_back(withIcon(build.button(AssetCatalog::kFrameNormalButton, kNopePos,
                                          ScreenBuilder::call(this, &Scene_Quit::Callback_Nope)),
                             AssetCatalog::kFrameIconClose));
    items.push_back(withIcon(build.button(AssetCatalog::kFrameNormalButton, kYeahPos,
                                          ScreenBuilder::call(this, &Scene_Quit::Callback_Yeah)),
                             AssetCatalog::kFrameIconOk));
    items.push_back(build.button(AssetCatalog::kFrameMoreGamesBig, kMoreGamesPos,
                                 ScreenBuilder::call(this, &Scene_Quit::Callback_MoreGame)));
    addChild(engine::Menu::create(std::move(items)), ScreenBuilder::kMenuZ);
    if (!build.complete()) return ScreenBuilder::giveUp();

    // These come last because a build that gives up has returned by now and leaves the ads alone.
    // The title's init makes the opposite pair of calls.
    hideBannerAdJNI();
    showMediumAdJNI();
    return true;
}

void Scene_Quit::Callback_Nope(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    auto title = Scene_Title::createScene();
    // Without a title to go to, the question stays on screen.
    if (!title) return;
    engine::Engine::get().director().replaceScene(std::move(title));
}

void Scene_Quit::Callback_Yeah(engine::Node* /*sender*/) {
    engine::Engine::get().director().end();
}

void Scene_Quit::Callback_MoreGame(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    gotoMoregameJNI();
}
