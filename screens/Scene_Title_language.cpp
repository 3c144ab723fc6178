// The language button of the title screen: one press, the next of the fourteen languages.
#include <string>

#include "app/AssetCatalog.h"
#include "app/DesignArea.h"
#include "app/SoundEffect.h"
#include "engine/actions/Actions.h"
#include "screens/DisplayLanguage.h"
#include "screens/Scene_Title.h"
#include "screens/ScreenBuilder.h"
#include "state/GameData.h"
#include "state/StoredSettings.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

constexpr engine::Color3B kBoxColor{0, 63, 12};
constexpr uint8_t kBoxOpacity = 204;
constexpr float kBoxHeight = 50;
constexpr float kBoxMargin = 100;  // beside the word, both sides together
constexpr engine::Vec2 kBoxPos{DesignArea::kCentreX, 548};
// The box is as wide for every language: measured on this word, not on the name.
constexpr char kMeasuredWord[] = "language";
constexpr float kNameSize = 18;
constexpr engine::Color3B kNameColor{0, 255, 0};
constexpr double kShownSeconds = 1.0;
constexpr double kFadeSeconds = 0.5;

}  // namespace

void Scene_Title::Callback_Langu(engine::Node* /*sender*/) {
    SoundEffect::play(AssetCatalog::kSoundClick);
    // The host may have left any int here. Past the last language comes the first, decided
    // before adding so that INT_MAX cannot overflow; below the first, the count goes on up.
    const int current = g_Data.language;
    const int language = current >= GAME_INFO_TEXT::kLanguageCount - 1 ? 0 : current + 1;
    g_Data.language = language;
    StoredSettings::setLanguage(language);
    DisplayLanguage::apply(language);
    g_Data.refreshTitle.store(true, std::memory_order_release);

    auto box = ScreenBuilder::rectangle({kBoxMargin, kBoxHeight}, kBoxColor, kBoxOpacity,
                                        ScreenBuilder::kAnchorBottomCentre);
    box->setPosition(kBoxPos);
    engine::Sprite* shown = addChild(std::move(box), kLanguageBoxZ);

    ScreenBuilder build;
    auto name = build.label(kMeasuredWord, kNameSize, kNameColor);
    const float w = name->contentSize().width + kBoxMargin;
    name->setPosition(w / 2, kBoxHeight / 2);
    engine::Label* label = shown->addChild(std::move(name));
    shown->setTextureRect({0, 0, w, kBoxHeight});

    label->runAction(engine::Sequence::create(engine::DelayTime::create(kShownSeconds),
                                              engine::FadeTo::create(kFadeSeconds, 0)));
    shown->runAction(engine::Sequence::create(engine::DelayTime::create(kShownSeconds),
                                              engine::FadeTo::create(kFadeSeconds, 0),
                                              engine::RemoveSelf::create()));
    if (const char* own = GAME_INFO_TEXT::languageName(language)) label->setString(own);
}
