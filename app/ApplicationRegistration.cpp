#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/AssetCatalog.h"
#include "app/DesignArea.h"
#include "engine/core/Application.h"
#include "host/HostEntryPoints.h"
#include "match/BallSprite.h"
#include "match/BlockSprite.h"
#include "state/GameData.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

// Every changing field of the game state; the stage table and the achievement identifiers
// are fixed at start and left out.
void dumpGameData(engine::DumpWriter& out) {
    auto number = [&out](const char* key, long long value) { out.field(key, value); };
    number("language", g_Data.language.load());
    number("stageCount", g_Data.stageCount);
    out.field("reviewShown", g_Data.reviewShown);
    out.field("soundOn", g_Data.soundOn);
    out.field("phoneCalled", g_Data.phoneCalled.load());
    out.field("firstAutoLogin", g_Data.firstAutoLogin);
    out.field("gpgsLoginOK", g_Data.gpgsLoginOK.load());
    out.field("refreshTitle", g_Data.refreshTitle.load());
    number("score", g_Data.score);
    number("bestScore", g_Data.bestScore);
    number("ballCount", g_Data.ballCount);
    number("stage", g_Data.stage);
    number("ballItemCount", g_Data.ballItemCount);
    out.field("newBestScore", g_Data.newBestScore);
    number("totalGoals", g_Data.totalGoals);
}

// The game's own node fields: a block's (or item's) hit points, a ball's activity.
void dumpGameNode(const engine::Node& node, engine::DumpWriter& out) {
    if (auto* block = dynamic_cast<const BlockSprite*>(&node))
        out.field("hitPoints", static_cast<long long>(block->getHP()));
    else if (auto* ball = dynamic_cast<const BallSprite*>(&node))
        out.field("active", ball->isActive());
}

// A replay script's host reports take the same path as the host's own.
void hostEvent(const std::string& event, int value) {
    if (event == "language")
        cppSetLanguage(value);
    else if (event == "phone")
        cppPhoneCalled(value != 0);
    else if (event == "login")
        cppSetGPGSLoginOK(value != 0);
}

}  // namespace

engine::AppRegistration engine::applicationRegistration() {
    engine::AppRegistration r;
    r.createApplication = [] { return std::make_unique<AppDelegate>(); };
    r.dumpData = dumpGameData;
    r.dumpNode = dumpGameNode;
    r.hostEvent = hostEvent;
    r.languageForLocale = GAME_INFO_TEXT::languageForLocale;
    // The block generator; g_Data seeded it with the time at load, a given seed replaces that.
    r.seed = [](unsigned long seed) { srand48(static_cast<long>(seed)); };
    r.windowTitle = "Quobalt Zorven";
    r.windowIcon = std::string(AssetCatalog::kWindowIcon);
    r.designSize = DesignArea::kSize;
    return r;
}
