/*
 * Walks AppDelegate through the calls a platform makes (surface attributes, launch, background,
 * foreground) and checks what it leaves in the engine's director and view. The delegate is handed
 * no engine: it finds the current one by itself, so a test makes its engine, through
 * makeTestEngine or MatchFixture, before it launches or pauses the app. The fast-forward test
 * makes no launch and asks its question at successive moments of a match.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/AppDelegate.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(AppDelegate, AsksForAnRgba8SurfaceWithDepth24AndStencil8) {
    engine::SurfaceAttributes a;
    // Zeroed first, so that a field the delegate leaves alone shows up as 0 instead of passing on
    // a default.
    a.red = a.green = a.blue = a.alpha = a.depth = a.stencil = 0;
    AppDelegate().initSurfaceAttributes(a);
    EXPECT_EQ(std::vector<int>({a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

TEST(AppDelegate, LaunchSetsUpTheViewAndRunsTheSplash) {
    auto engine = testing_support::makeTestEngine();
    engine::Director& d = engine->director();
    // With no view set, the launch has to make its own. The stats start switched on, the opposite
    // of what is expected after it.
    d.setView(nullptr);
    d.setDisplayStats(true);
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_NE(d.view(), nullptr);
    EXPECT_EQ(d.view()->name(), "quobalt");
    EXPECT_EQ(d.view()->designResolution(), engine::Size(480, 800));
    EXPECT_EQ(d.view()->policy(), engine::ResolutionPolicy::ExactFit);
    EXPECT_FALSE(d.displayStats());
    EXPECT_EQ(d.stackDepth(), 1u);
}

// A view the platform already made (the window) is kept and set up, not replaced.
TEST(AppDelegate, KeepsAViewThatAlreadyExists) {
    auto engine = testing_support::makeTestEngine();
    engine::Director& d = engine->director();
    d.setView(std::make_unique<engine::View>("window"));
    // A design size other than 480 x 800, so that the check below can tell a view that was set up
    // from one merely left in place.
    d.view()->setDesignResolution({100, 100}, engine::ResolutionPolicy::ExactFit);
    const engine::View* before = d.view();
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(d.view(), before);
    EXPECT_EQ(d.view()->designResolution(), engine::Size(480, 800));
}

// A stretched screen maps the whole design area onto the whole frame, each axis apart.
TEST(AppDelegate, DesignAreaFillsAScreenOfAnotherShape) {
    auto engine = testing_support::makeTestEngine();
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::View& v = *engine->director().view();
    // The axes scale apart: 1080 / 480 = 2.25 across and 2340 / 800 = 2.925 down. Design y grows
    // upwards and pixel y downwards, so design (0, 0) lands on pixel row 2340. Back again, 540 /
    // 2.25 = 240 and (2340 - 1170) / 2.925 = 400.
    v.setFrameSize({1080, 2340});
    EXPECT_EQ(v.toPixel({0, 0}), engine::Vec2(0, 2340));
    EXPECT_EQ(v.toPixel({480, 800}), engine::Vec2(1080, 0));
    EXPECT_EQ(v.toDesign({540, 1170}), engine::Vec2(240, 400));
}

TEST(AppDelegate, BackgroundOnlyStopsTheFrameLoopUntilForeground) {
    auto engine = testing_support::makeTestEngine();
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Ten frames give the director a running scene to compare by address across the pause.
    testing_support::stepFrames(*engine, 10);
    engine::Scene* running = engine->director().runningScene();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine->director().isAnimating());
    EXPECT_EQ(engine->director().runningScene(), running);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine->director().isAnimating());
    EXPECT_EQ(engine->director().runningScene(), running);
}

// Fast-forward is welcome only while a volley plays itself out in the running match: not
// while aiming, not once the balls are back, not under a screen pushed over the match.
TEST(AppDelegate, WelcomesFastForwardOnlyWhileAVolleyIsInFlight) {
    // Built before any engine exists and kept throughout, so its answer has to follow the engine
    // and match of the moment, not something remembered from construction.
    const AppDelegate app;
    EXPECT_FALSE(app.welcomesFastForward()) << "no engine";
    match_test::MatchFixture m;
    EXPECT_FALSE(app.welcomesFastForward()) << "aiming";
    m.shoot(240, 500);
    EXPECT_TRUE(app.welcomesFastForward()) << "the volley in flight";
    m.engine().director().pushScene(engine::Scene::create());
    // A frame is run after the push, and again after the pop, so that the question is asked with
    // the scene change in effect.
    m.step();
    EXPECT_FALSE(app.welcomesFastForward()) << "a screen over the match";
    m.engine().director().popScene();
    m.step();
    EXPECT_TRUE(app.welcomesFastForward());
    ASSERT_GT(m.finishVolley(), 0);
    EXPECT_FALSE(app.welcomesFastForward()) << "the balls are back";
}

}  // namespace
