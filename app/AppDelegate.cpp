#include "app/AppDelegate.h"

#include <memory>

#include "app/Scene_First.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"

void AppDelegate::initSurfaceAttributes(engine::SurfaceAttributes& attributes) {
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Engine::get().director();
    if (!director.view()) director.setView(std::make_unique<engine::View>("quobalt"));
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    director.view()->setDesignResolution({kDesignWidth, kDesignHeight},
                                         engine::ResolutionPolicy::ExactFit);

    // Without its picture the splash cannot be built; the engine has named the missing file,
    // and failing here ends the start with an error rather than a blank screen.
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
