/*
 * Switches the sound setting and swaps the icon child on the pressed button to match it.
 */
#include "screens/SoundButton.h"

#include "app/AssetCatalog.h"
#include "app/SoundEffect.h"
#include "engine/core/Node.h"
#include "screens/ScreenBuilder.h"
#include "state/GameData.h"
#include "state/StoredSettings.h"

const char* SoundButton::iconFrame() {
    return g_Data.soundOn ? AssetCatalog::kFrameIconSound : AssetCatalog::kFrameIconSoundOff;
}

void SoundButton::toggle(engine::Node* sender, engine::Vec2 iconAt) {
    g_Data.soundOn = !g_Data.soundOn;
    StoredSettings::setSoundOn(g_Data.soundOn);
    SoundEffect::play(AssetCatalog::kSoundClick);
    if (!sender) return;
    // The old icon goes before the new one is added under the same tag, so that icons do not pile
    // up press after press.
    sender->removeChildByTag(kIconTag);
    ScreenBuilder build;
    auto icon = build.sprite(iconFrame());
    icon->setPosition(iconAt);
    sender->addChild(std::move(icon), 0, kIconTag);
}
