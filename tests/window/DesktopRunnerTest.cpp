// The desktop runner on SDL's dummy video driver: a window that exists only in memory, fed
// with SDL events pushed from the running game, so the whole loop runs without a display.
#include "engine/platform/sdl/DesktopRunner.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "engine/input/EventListener.h"
#include "engine/platform/sdl/FramePacer.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

namespace {

using namespace testing_support;
using engine::Engine;

// How long a test waits for what it pushed before it gives up and lets its checks fail.
constexpr uint64_t kPatienceFrames = 600;

class ScriptLayer : public engine::Layer {
  public:
    explicit ScriptLayer(std::function<void(uint64_t)> onFrame) : onFrame_(std::move(onFrame)) {}
    void update(float) override { onFrame_(Engine::get().frameIndex()); }

  private:
    std::function<void(uint64_t)> onFrame_;
};

// What the test app saw.
struct Seen {
    std::vector<std::string> events;  // "began 0 x y", "key back", "background 12", ...
    std::vector<uint64_t> steppedFrames;
    engine::Image picture;
    std::string title;
    bool welcome = false;           // what the app answers when asked whether to fast-forward
    std::vector<uint64_t> drawnAt;  // the last frame stepped, at each frame drawn
};

// Notes which frame each drawn frame shows.
class DrawProbe : public engine::Node {
  public:
    explicit DrawProbe(Seen& seen) : seen_(seen) {}
    void draw(engine::Renderer&, const engine::Affine&) override {
        if (!seen_.steppedFrames.empty()) seen_.drawnAt.push_back(seen_.steppedFrames.back());
    }

  private:
    Seen& seen_;
};

class TestApp : public engine::Application {
  public:
    TestApp(Seen& seen, std::function<void(uint64_t)> script, bool launches)
        : seen_(seen), script_(std::move(script)), launches_(launches) {}

    bool applicationDidFinishLaunching() override {
        if (!launches_) return false;
        Engine& e = Engine::get();
        e.director().setView(std::make_unique<engine::View>("runner-test"));
        e.director().view()->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFit);
        auto scene = engine::Scene::create();
        auto* layer = scene->addChild(std::make_unique<ScriptLayer>([this](uint64_t f) {
            seen_.steppedFrames.push_back(f);
            script_(f);
        }));
        layer->scheduleUpdate();
        auto fill = engine::Sprite::create();
        fill->setTextureRect({0, 0, 480, 800});
        fill->setAnchorPoint({0, 0});
        fill->setColor({10, 200, 30});
        layer->addChild(std::move(fill));
        layer->addChild(std::make_unique<DrawProbe>(seen_));

        auto touches = std::make_unique<engine::TouchListener>();
        auto note = [this](const char* phase, const engine::Touch& t) {
            char line[96];
            std::snprintf(line, sizeof line, "%s %d %.2f %.2f", phase, t.id, t.location.x,
                          t.location.y);
            seen_.events.push_back(line);
        };
        touches->onTouchBegan = [note](const engine::Touch& t) {
            note("began", t);
            return true;
        };
        touches->onTouchMoved = [note](const engine::Touch& t) { note("moved", t); };
        touches->onTouchEnded = [note](const engine::Touch& t) { note("ended", t); };
        touches->onTouchCancelled = [note](const engine::Touch& t) { note("cancelled", t); };
        e.events().addWithFixedPriority(std::move(touches), 1);
        auto keys = std::make_unique<engine::KeyListener>();
        keys->onKeyReleased = [this](engine::KeyCode k) {
            seen_.events.push_back(k == engine::KeyCode::Back ? "key back" : "key other");
        };
        e.events().addWithFixedPriority(std::move(keys), 1);
        e.director().runWithScene(std::move(scene));
        return true;
    }
    bool welcomesFastForward() const override { return seen_.welcome; }
    void applicationDidEnterBackground() override {
        seen_.events.push_back("background " + std::to_string(Engine::get().frameIndex()));
    }
    void applicationWillEnterForeground() override {
        seen_.events.push_back("foreground " + std::to_string(Engine::get().frameIndex()));
    }

  private:
    Seen& seen_;
    std::function<void(uint64_t)> script_;
    bool launches_;
};

class DesktopRunnerTest : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        options_.dataDir = dataDir_.path();
        options_.seed = 1;
        options_.windowWidth = 540;
        options_.windowHeight = 1170;
    }
    void TearDown() override {
        for (std::thread& t : threads_) t.join();
    }

    int run(std::function<void(uint64_t)> script, bool launches = true) {
        engine::AppRegistration app;
        app.createApplication = [this, script, launches] {
            return std::make_unique<TestApp>(seen_, script, launches);
        };
        app.designSize = {480, 800};
        bool ready = false;
        int code = engine::runDesktop(options_, app, [&](Engine&) { ready = true; });
        EXPECT_TRUE(ready) << "onEngineReady was not called";
        return code;
    }

    engine::PlatformOptions options_;
    testing_support::TempDir dataDir_;
    Seen seen_;
    uint64_t heardAt_ = 0;
    std::vector<std::thread> threads_;
};

TEST_F(DesktopRunnerTest, WindowEventsBecomeTouchesAndKeysAndTheDesignAreaKeepsItsShape) {
    const int code = run([this](uint64_t f) {
        Engine& e = Engine::get();
        if (f == 3) {
            // The 540 x 1170 window shows the design area as 540 x 900, 135 pixels down.
            pushSdlEvent(sdlMouse(SDL_MOUSEBUTTONDOWN, 0, 135));
            pushSdlEvent(sdlMouse(SDL_MOUSEMOTION, 270, 585));
            pushSdlEvent(sdlMouse(SDL_MOUSEBUTTONUP, 539, 1034));
            pushSdlEvent(sdlKey(SDL_KEYUP, SDLK_ESCAPE));
            pushSdlEvent(sdlKey(SDL_KEYUP, SDLK_BACKSPACE));
            pushSdlEvent(sdlKey(SDL_KEYUP, SDLK_RETURN));
        }
        // A loaded machine may run several frames before the next poll: act on what was
        // heard, not on a frame number.
        if (f > 3 && (seen_.events.size() >= 5 || f > kPatienceFrames)) {
            seen_.picture = e.renderer().readPixels();
            for (Uint32 id = 1; id < 1000 && seen_.title.empty(); ++id)
                if (SDL_Window* w = SDL_GetWindowFromID(id)) seen_.title = SDL_GetWindowTitle(w);
            e.store().setInt("runs", 1);
            e.store().flush();
            e.director().end();
        }
    });
    EXPECT_EQ(code, 0);
    const std::vector<std::string> expected = {"began 0 0.44 799.56", "moved 0 240.44 399.56",
                                               "ended 0 479.56 0.44", "key back", "key back"};
    EXPECT_EQ(seen_.events, expected);
    EXPECT_EQ(seen_.title, "runner-test") << "the window is titled after the view";

    // The drawn area, all of it the rectangle's colour: no stretching, no gap.
    ASSERT_EQ(seen_.picture.width, 540);
    ASSERT_EQ(seen_.picture.height, 900);
    int off = 0;
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 540; ++x) {
            const uint8_t* p = seen_.picture.pixel(x, y);
            if (p[0] != 10 || p[1] != 200 || p[2] != 30) ++off;
        }
    EXPECT_EQ(off, 0) << "pixels the 480 x 800 rectangle did not cover";
    EXPECT_EQ(engine::KeyValueStore(dataDir_.path("settings")).getInt("runs", 0), 1)
        << "the settings live in the data folder";
}

// Escape and Backspace released together arrive in one frame: the first opens a screen
// over the match, the second must reach that screen (and close it), not the match again.
TEST_F(DesktopRunnerTest, TwoBackKeysPolledTogetherEachSeeTheStackTheOtherLeft) {
    // A screen that answers back with `onBack` and, at frame 12, notes the depth and ends.
    auto screen = [this](std::string name, std::function<void()> onBack) {
        auto scene = engine::Scene::create();
        auto* layer = scene->addChild(std::make_unique<ScriptLayer>([this](uint64_t f) {
            const bool heard = seen_.events.size() >= 2;
            if (heard && heardAt_ == 0) heardAt_ = f;
            // The frame after both keys were heard has the stack they left.
            if (!(heard && f > heardAt_) && f <= kPatienceFrames) return;
            seen_.events.push_back("depth " +
                                   std::to_string(Engine::get().director().stackDepth()));
            Engine::get().director().end();
        }));
        layer->scheduleUpdate();
        auto keys = std::make_unique<engine::KeyListener>();
        keys->onKeyReleased = [this, name, onBack](engine::KeyCode) {
            seen_.events.push_back(name);
            onBack();
        };
        Engine::get().events().addWithNode(std::move(keys), layer);
        return scene;
    };
    const int code = run([&](uint64_t f) {
        if (f != 3) return;
        Engine::get().events().removeAll();
        Engine::get().director().pushScene(screen("match", [&] {
            Engine::get().director().pushScene(
                screen("pause", [] { Engine::get().director().popScene(); }));
        }));
        pushSdlEvent(sdlKey(SDL_KEYUP, SDLK_ESCAPE));
        pushSdlEvent(sdlKey(SDL_KEYUP, SDLK_BACKSPACE));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen_.events, (std::vector<std::string>{"match", "pause", "depth 2"}));
}

TEST_F(DesktopRunnerTest, TheBackgroundStopsTheFrameLoopUntilTheForeground) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> leave;
        SDL_Event back;
    };
    const std::vector<Case> cases = {
        {"minimised window",
         {sdlWindow(SDL_WINDOWEVENT_MINIMIZED)},
         sdlWindow(SDL_WINDOWEVENT_RESTORED)},
        {"app to the background",
         {sdlEvent(SDL_APP_WILLENTERBACKGROUND)},
         sdlEvent(SDL_APP_DIDENTERFOREGROUND)},
        {"both at once",
         {sdlEvent(SDL_APP_WILLENTERBACKGROUND), sdlWindow(SDL_WINDOWEVENT_MINIMIZED)},
         sdlWindow(SDL_WINDOWEVENT_RESTORED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen_ = Seen{};
        const int code = run([&](uint64_t f) {
            if (f == 5) {
                for (const SDL_Event& e : c.leave) pushSdlEvent(e);
                // Came back a while later, as a player would.
                threads_.emplace_back([back = c.back] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                    pushSdlEvent(back);
                });
            }
            if ((seen_.events.size() >= 2 && f >= 12) || f > kPatienceFrames)
                Engine::get().director().end();
        });
        EXPECT_EQ(code, 0);
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        // No frame ran while away, and the frames then go on where they were. A loaded
        // machine may run a few frames past 5 before it polls the events pushed there.
        ASSERT_EQ(seen_.events.size(), 2u);
        const uint64_t away = std::stoull(seen_.events[0].substr(seen_.events[0].find(' ')));
        EXPECT_GE(away, 6u);
        EXPECT_LE(away, 6u + engine::FramePacer::kMaxCatchUp);
        EXPECT_EQ(seen_.events, (std::vector<std::string>{"background " + std::to_string(away),
                                                          "foreground " + std::to_string(away)}));
        std::vector<uint64_t> expectedFrames;
        for (uint64_t f = seen_.steppedFrames.front(); f <= seen_.steppedFrames.back(); ++f)
            expectedFrames.push_back(f);
        EXPECT_EQ(seen_.steppedFrames, expectedFrames);
    }
}

TEST_F(DesktopRunnerTest, FocusLostCancelsTheTouchAndQuitEndsTheRun) {
    uint64_t quitAt = 0;
    const int code = run([&](uint64_t f) {
        if (f == 2) {
            pushSdlEvent(sdlMouse(SDL_MOUSEBUTTONDOWN, 270, 585));
            pushSdlEvent(sdlWindow(SDL_WINDOWEVENT_FOCUS_LOST));
            pushSdlEvent(sdlMouse(SDL_MOUSEBUTTONUP, 270, 585));
        }
        if (quitAt == 0 && (seen_.events.size() >= 2 || f > kPatienceFrames)) {
            quitAt = f;
            pushSdlEvent(sdlEvent(SDL_QUIT));
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen_.events,
              (std::vector<std::string>{"began 0 240.44 399.56", "cancelled 0 240.44 399.56"}));
    // Frames already due when the quit was pushed may still run, no more.
    EXPECT_LE(seen_.steppedFrames.back(), quitAt + engine::FramePacer::kMaxCatchUp)
        << "the run went on after the quit request";
}

// Held Space or the right button steps three frames for each frame shown while the app
// welcomes it, and one otherwise; neither ever reaches the game as input.
TEST_F(DesktopRunnerTest, FastForwardStepsThreeFramesPerShownFrameWhileHeldAndWelcome) {
    struct Case {
        const char* name;
        SDL_Event press, release;
        bool welcome;
    };
    const Case cases[] = {
        {"Space", sdlKey(SDL_KEYDOWN, SDLK_SPACE), sdlKey(SDL_KEYUP, SDLK_SPACE), true},
        {"right button", sdlMouse(SDL_MOUSEBUTTONDOWN, 270, 585, SDL_BUTTON_RIGHT),
         sdlMouse(SDL_MOUSEBUTTONUP, 270, 585, SDL_BUTTON_RIGHT), true},
        {"Space, not welcome", sdlKey(SDL_KEYDOWN, SDLK_SPACE), sdlKey(SDL_KEYUP, SDLK_SPACE),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen_ = Seen{};
        seen_.welcome = c.welcome;
        const int code = run([&](uint64_t f) {
            if (f == 3) pushSdlEvent(c.press);
            if (f >= 90 && f < 93) pushSdlEvent(c.release);
            if (f >= 180) Engine::get().director().end();
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(seen_.events.empty()) << seen_.events.front();
        // Frames shown between one drawn frame and the next, while held and after.
        std::vector<uint64_t> held, after;
        for (size_t i = 1; i < seen_.drawnAt.size(); ++i) {
            const uint64_t at = seen_.drawnAt[i - 1], gap = seen_.drawnAt[i] - at;
            if (at >= 20 && at < 80) held.push_back(gap);
            if (at >= 110) after.push_back(gap);
        }
        ASSERT_FALSE(held.empty());
        ASSERT_FALSE(after.empty());
        // A loaded machine catches up a few shown frames at once; each is still three.
        auto count = [](const std::vector<uint64_t>& gaps, uint64_t n) {
            return std::count(gaps.begin(), gaps.end(), n);
        };
        if (c.welcome)
            for (uint64_t gap : held) EXPECT_EQ(gap % 3, 0u) << "frames between shown frames";
        else
            EXPECT_GT(count(held, 1), static_cast<long>(held.size() / 2));
        EXPECT_GT(count(after, 1), static_cast<long>(after.size() / 2)) << "once let go";
        // Every frame is still stepped, one after the other.
        for (size_t i = 1; i < seen_.steppedFrames.size(); ++i)
            ASSERT_EQ(seen_.steppedFrames[i], seen_.steppedFrames[i - 1] + 1);
    }
}

TEST_F(DesktopRunnerTest, AGameThatCannotStartExitsWithOne) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(run([](uint64_t) {}, false), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not start"), std::string::npos);
    EXPECT_TRUE(seen_.steppedFrames.empty());
}

TEST(DesktopRunnerNoDisplay, SaysSoAndHowToRunHeadless) {
    // An X11 driver with no server to talk to, and SDL's own pick when nothing is set (it
    // falls back to a driver that shows nothing).
    for (const char* driver : {"x11", ""}) {
        SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + driver);
        if (*driver)
            ::setenv("SDL_VIDEODRIVER", driver, 1);
        else
            ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        engine::AppRegistration app;
        bool created = false;
        app.createApplication = [&]() -> std::unique_ptr<engine::Application> {
            created = true;
            return nullptr;
        };
        app.designSize = {480, 800};
        testing::internal::CaptureStderr();
        EXPECT_EQ(engine::runDesktop({}, app, {}), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("no display found"), std::string::npos) << err;
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
        EXPECT_FALSE(created) << "nothing of the game starts without a display";
    }
}

}  // namespace
