/*
 * Exercises the director's scene stack by stepping frames and comparing which scene ran, for how
 * many frames, and when it was freed. The scenes built by the fixture carry a layer that counts
 * its updates and writes to a shared log when destroyed, and a scene observer adds a line to that
 * log when a scene starts running. A change to the stack shows in stackDepth() at once but reaches
 * the running scene in a later frame, so the tests step between a request and its result. The
 * fade's opacity function is also checked alone, without an engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/director/Director.h"
#include "engine/platform/headless/SoftwareRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// A layer that counts its per-frame steps and notes its destruction.
struct CountingLayer : Layer {
    // The log is written to from the destructor, so it has to outlive the layer. Without
    // scheduleUpdate() the layer would ask for no updates and steps would stay 0.
    CountingLayer(std::string name, std::vector<std::string>* log) : name_(name), log_(log) {
        scheduleUpdate();
    }
    ~CountingLayer() override { log_->push_back(name_ + " freed"); }
    void update(float) override { ++steps; }
    std::string name_;
    std::vector<std::string>* log_;
    int steps = 0;
};

class DirectorTest : public ::testing::Test {
  protected:
    DirectorTest() {
        // The cast takes the scene's first child to be a CountingLayer, unchecked, so a scene
        // given to this director has to come from makeScene() or be built the same way.
        engine_->director().setSceneObserver([this](Scene& s) {
            log_.push_back("running " + static_cast<CountingLayer*>(s.children()[0])->name_);
        });
    }

    // The scene owns the layer; out gets a bare pointer that is good only until the scene is
    // freed. It is set before the scene is handed over, so steps can be read while the scene still
    // waits to run.
    std::unique_ptr<Scene> makeScene(const std::string& name, CountingLayer** out) {
        auto scene = Scene::create();
        *out = scene->addChild(std::make_unique<CountingLayer>(name, &log_));
        return scene;
    }

    void step(int n = 1) { testing_support::stepFrames(*engine_, n); }
    Director& director() { return engine_->director(); }

    // Declared before engine_ and so destroyed after it: layers that die with the engine still
    // write their line here.
    std::vector<std::string> log_;
    std::unique_ptr<Engine> engine_ = testing_support::makeTestEngine();
};

}  // namespace

TEST_F(DirectorTest, PushSuspendsTheCoveredSceneAndPopResumesIt) {
    CountingLayer *game, *pause;
    director().runWithScene(makeScene("game", &game));
    step(3);
    EXPECT_EQ(game->steps, 2) << "a step started in frame 0 first runs in frame 1";

    director().pushScene(makeScene("pause", &pause));
    EXPECT_EQ(director().stackDepth(), 2u) << "the stack changes at once";
    EXPECT_EQ(director().runningScene(), game->parent()) << "the running scene next frame";
    step(5);
    EXPECT_EQ(game->steps, 2) << "covered scene stepped";
    EXPECT_EQ(pause->steps, 5) << "made between frames, it steps from its first running frame";

    director().popScene();
    EXPECT_EQ(director().stackDepth(), 1u);
    step(1);
    EXPECT_EQ(game->steps, 3);
    // The popped scene is freed only after the observer has heard of the one below it. From here
    // on pause points to a freed layer and must not be read.
    EXPECT_EQ(log_, (std::vector<std::string>{"running game", "running pause", "running game",
                                              "pause freed"}));
}

TEST_F(DirectorTest, ReplaceDuringAKeyEventTakesEffectNextFrame) {
    // quit stays null until the key callback builds its scene, which is how the test tells that
    // the key arrived.
    CountingLayer *title, *quit = nullptr;
    director().runWithScene(makeScene("title", &title));
    step(2);
    auto key = std::make_unique<KeyListener>();
    key->onKeyReleased = [&](KeyCode) { director().replaceScene(makeScene("quit", &quit)); };
    engine_->events().addWithFixedPriority(std::move(key), 1);

    engine_->queueKeyReleased(KeyCode::Back);
    step(1);  // the key arrives in this frame's input step
    ASSERT_NE(quit, nullptr);
    // Of the first two frames only the second stepped the title; the frame that brings the key
    // adds the other step.
    EXPECT_EQ(title->steps, 2) << "the old scene still runs out the frame it was replaced in";
    EXPECT_EQ(quit->steps, 0);
    step(1);
    EXPECT_EQ(quit->steps, 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"running title", "running quit", "title freed"}));
}

TEST_F(DirectorTest, TileFadeRunsNeitherSceneForHalfASecond) {
    CountingLayer *splash, *title;
    director().runWithScene(makeScene("splash", &splash));
    step(1);
    director().replaceSceneWithTileFade(makeScene("title", &title), 0.5f);
    EXPECT_EQ(director().stackDepth(), 1u);

    // At 1/60 s a frame, 0.5 s makes 30 frames. The frame in which the transition is found over
    // leaves the loop uncounted, and the limit of 100 keeps a fade that never ends from hanging
    // the test.
    int fadeFrames = 0;
    while (title->steps == 0 && fadeFrames < 100) {
        step(1);
        if (!director().isInTransition()) break;
        ++fadeFrames;
        EXPECT_EQ(director().runningScene(), nullptr);
        EXPECT_EQ(splash->steps, 0) << "the outgoing scene ran during the fade";
    }
    step(1);
    EXPECT_EQ(fadeFrames, 30);
    EXPECT_EQ(log_, (std::vector<std::string>{"running splash", "running title", "splash freed"}));
}

// The outgoing scene's picture is drawn once, the first time a frame of the fade shows any
// of its tiles, and not at all for a frame that shows none (the fade's last).
TEST_F(DirectorTest, ATileFadeDrawsTheOutgoingPictureOnlyWhileATileShows) {
    struct CountingRenderer : SoftwareRenderer {
        CountingRenderer() : SoftwareRenderer(480, 800) {}
        int pictures = 0;
        // Counts the call and still passes it on, so the director gets a real texture to draw the
        // tiles from.
        std::shared_ptr<Texture> renderToTexture(const std::function<void()>& draw) override {
            ++pictures;
            return SoftwareRenderer::renderToTexture(draw);
        }
    };
    // The second round starts its splash while the first round's title is still running. Each
    // round has its own renderer, so the count of pictures starts at 0.
    for (const bool fromTheStart : {true, false}) {
        CountingLayer *splash, *title;
        director().runWithScene(makeScene("splash", &splash));
        step(1);
        director().replaceSceneWithTileFade(makeScene("title", &title), 0.5f);
        CountingRenderer renderer;
        int frames = 0;
        for (step(1); director().isInTransition(); step(1), ++frames) {
            // Tile 11,19 is the top right one of the 12 x 20 grid and the last to fade, so once
            // its opacity is 0 no tile shows. That comes at frames 29, where t is 30 / 30 = 1.
            const bool last = Director::tileFadeOpacity(11, 19, 12, 20, (frames + 1) / 30.0f) <= 0;
            if (fromTheStart || last) director().draw(renderer);
        }
        EXPECT_EQ(frames, 30);
        EXPECT_EQ(renderer.pictures, fromTheStart ? 1 : 0)
            << (fromTheStart ? "every frame" : "the last");
    }
}

TEST(TileFade, TilesFadeFromBottomLeftToTopRight) {
    struct Case {
        int i, j;
        float t, opacity;
    };
    // The corner tiles bound the fade: the bottom left one is gone at t 0.5, just when the top
    // right one begins to lose opacity.
    const Case cases[] = {
        {0, 0, 0.0f, 1.0f},    {0, 0, 0.25f, 0.5f},  {0, 0, 0.5f, 0.0f}, {11, 19, 0.5f, 1.0f},
        {11, 19, 0.75f, 0.5f}, {11, 19, 1.0f, 0.0f}, {5, 9, 1.0f, 0.0f}, {5, 9, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Director::tileFadeOpacity(c.i, c.j, 12, 20, c.t), c.opacity, 1e-5)
            << "tile " << c.i << "," << c.j << " at " << c.t;
    // Along the diagonal, a tile nearer the bottom left is never more opaque.
    for (float t = 0; t <= 1; t += 0.05f)
        for (int d = 0; d < 30; ++d)
            EXPECT_LE(Director::tileFadeOpacity(d / 2, d - d / 2, 12, 20, t),
                      Director::tileFadeOpacity((d + 1) / 2, d + 1 - (d + 1) / 2, 12, 20, t));
}

TEST_F(DirectorTest, EndAsksTheLoopToStop) {
    CountingLayer* only;
    director().runWithScene(makeScene("only", &only));
    EXPECT_FALSE(director().hasEnded());
    director().end();
    EXPECT_TRUE(director().hasEnded());
}

// Leaving a covered scene for a new one: the covered scene is freed with the ones over it
// without running again, and the new one is alone on the stack.
TEST_F(DirectorTest, PopToRootThenReplaceLeavesTheNewSceneAlone) {
    // Both pause scenes write to the same pointer, so it ends up at the layer of pause2; neither
    // layer is read.
    CountingLayer *game, *pause, *title;
    director().runWithScene(makeScene("game", &game));
    director().popToRootScene();
    EXPECT_EQ(director().stackDepth(), 1u) << "the bottom scene stays";
    step(2);
    director().pushScene(makeScene("pause", &pause));
    director().pushScene(makeScene("pause2", &pause));
    step(2);

    director().popToRootScene();
    director().replaceScene(makeScene("title", &title));
    EXPECT_EQ(director().stackDepth(), 1u);
    step(3);
    EXPECT_EQ(title->steps, 3);
    EXPECT_EQ(director().runningScene(), title->parent());
    // The first pause is missing among the running scenes because pause2 covered it before a frame
    // could start it. The game is not reported a second time either, since it was replaced before
    // the next frame. The scenes are freed from the top of the stack down.
    EXPECT_EQ(log_, (std::vector<std::string>{"running game", "running pause2", "running title",
                                              "pause2 freed", "pause freed", "game freed"}));
}
