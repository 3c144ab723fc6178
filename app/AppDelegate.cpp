#include "app/AppDelegate.h"

#include <memory>

#include "app/AssetCatalog.h"
#include "app/DesignArea.h"
#include "app/FontCheck.h"
#include "app/Scene_First.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "match/Scene_Game.h"

void AppDelegate::initSurfaceAttributes(engine::SurfaceAttributes& attributes) {
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Engine& engine = engine::Engine::get();
    engine::Director& director = engine.director();
    if (!director.view()) director.setView(std::make_unique<engine::View>("quobalt"));
    director.setDisplayStats(false);
    // Every frame is 1/60 s: the engine steps at that one rate (Engine::kFrameTime).
    director.view()->setDesignResolution(DesignArea::kSize, engine::ResolutionPolicy::ExactFit);

    // Without the atlas no screen after the splash can be built, and without its picture the
    // splash cannot: the engine has named the missing file, and failing here ends the start
    // with that message rather than a blank or stalled screen. Every screen loads the atlas
    // again on creation; the cache makes that free.
    if (!engine.frames().addSpriteFramesWithFile(std::string(AssetCatalog::kAtlasFile)))
        return false;
    // Every screen has texts; with no face for them the player would see only boxes.
    if (!FontCheck::latinDrawable()) return false;
    auto splash = Scene_First::createScene();
    if (!splash) return false;
    director.runWithScene(std::move(splash));
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Engine::get().director().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Engine::get().director().startAnimation();
}

bool AppDelegate::welcomesFastForward() const {
    engine::Engine* engine = engine::Engine::current();
    engine::Scene* scene = engine ? engine->director().runningScene() : nullptr;
    if (!scene) return false;
    // Every screen is one layer alone in its scene; a covered match is not the running one.
    for (engine::Node* child : scene->children())
        if (auto* match = dynamic_cast<Scene_Game*>(child))
            return match->ballsInPlay() && !match->gameOver();
    return false;
}
