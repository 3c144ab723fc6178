/*
 * Builds a pause overlay that can be left two ways: popping it uncovers the scene beneath, while
 * exit swaps the whole stack for a title. The back key, the close button and the continue button
 * share Callback_Close, so resuming is the same however it is asked for. init gathers its pieces
 * through one ScreenBuilder and succeeds only if that builder ends up complete. The sound button
 * changes in place and leaves the screen up.
 */
#include "screens/Scene_Pause.h"

#include <utility>
#include <vector>

#include "app/AssetCatalog.h"
#include "app/DesignArea.h"
#include "app/Palette.h"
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
#include "text/TextId.h"

namespace {

constexpr uint8_t kBoardOpacity = 64;
constexpr float kBoardBottom = 240;
constexpr engine::Vec2 kHeadingPos{DesignArea::kCentreX, 640};
constexpr engine::Vec2 kSoundPos{DesignArea::kCentreX, 480};
constexpr engine::Vec2 kExitPos{DesignArea::kCentreX, 400};
constexpr engine::Vec2 kContinuePos{DesignArea::kCentreX, 320};

}  // namespace

bool Scene_Pause::init() {
    // Bound to this layer: the match's own back key is silent while it is covered.
    BackKey::bindTo(this, [this] { Callback_Close(nullptr); });

    ScreenBuilder build;
    addChild(build.background());
    addChild(ScreenBuilder::board(kBoardOpacity, kBoardBottom));
    auto heading = build.label(g_TEXT.Get_Text(text_id::kPause), ScreenBuilder::kHeadingSize,
                               Palette::kWhite, ScreenBuilder::kScreenRoom);
    heading->setPosition(kHeadingPos);
    addChild(std::move(heading));

    // Holds what the three big buttons share. `build` is captured by reference, so these buttons
    // go through the same builder whose complete() decides the result of init.
    auto big = [&build](engine::Vec2 at, const char* icon, int iconTag, int textId,
                        engine::MenuItemSprite::Callback callback) {
        return build.bigButton(at, icon, iconTag, g_TEXT.Get_Text(textId),
                               ScreenBuilder::kCaptionSize, std::move(callback));
    };
    std::vector<std::unique_ptr<engine::MenuItemSprite>> items;
    // The only icon here that changes after it is built, hence a tag of its own; the other two
    // pass kNoTag.
    items.push_back(big(kSoundPos, SoundButton::iconFrame(), SoundButton::kIconTag, text_id::kSound,
                        ScreenBuilder::call(this, &Scene_Pause::Callback_Sound)));
    items.push_back(big(kExitPos, AssetCatalog::kFrameIconExit, kNoTag, text_id::kExit,
                        ScreenBuilder::call(this, &Scene_Pause::Callback_Exit)));
    items.push_back(big(kContinuePos, AssetCatalog::kFrameIconStart, kNoTag, text_id::kContinue,
                        ScreenBuilder::call(this, &Scene_Pause::Callback_Close)));
    items.push_back(build.button(AssetCatalog::kFrameClose, ScreenBuilder::kCloseButtonPos,
                                 ScreenBuilder::call(this, &Scene_Pause::Callback_Close)));
    addChild(engine::Menu::create(std::move(items)), ScreenBuilder::kMenuZ);
    // The sound button shows the other icon when pressed.
    for (const char* frame : {AssetCatalog::kFrameIconSound, AssetCatalog::kFrameIconSoundOff})
        build.require(frame);
    return build.complete() || ScreenBuilder::giveUp();
}

void Scene_Pause::Callback_Close(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    engine::Engine::get().director().popScene();
}

void Scene_Pause::Callback_Sound(engine::Node* sender) {
    // The position must match the kind of button: this is a big one, while the title passes
    // kSmallIconPos for its small one.
    SoundButton::toggle(sender, ScreenBuilder::kBigIconPos);
}

void Scene_Pause::Callback_Exit(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    // Built before the stack is touched, so a null result returns with the pause screen still on
    // top.
    auto title = Scene_Title::createScene();
    if (!title) return;
    // The match beneath is abandoned: it leaves with this screen rather than staying on the
    // stack under the title, with its physics world, for the rest of the run.
    engine::Director& director = engine::Engine::get().director();
    // Popping leaves only the bottom scene, which replaceScene then swaps for the title. With the
    // match at the bottom and this screen on it, the stack goes from two scenes to one, and that
    // one becomes the title.
    director.popToRootScene();
    director.replaceScene(std::move(title));
}
