// A small program on the desktop backend for the real-window tests: one scene whose
// full-area untextured sprite shows a known colour, and a touch listener that prints every
// touch it hears in design points (and the frame it began in), and the back key. It prints
// "ready" once frames have been drawn. It welcomes fast-forward always.
#include <cstdio>
#include <memory>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "engine/input/EventListener.h"
#include "engine/platform/PlatformMain.h"

namespace {

constexpr engine::Color3B kFill{200, 40, 120};
constexpr int kReadyFrame = 10;

class ProbeLayer : public engine::Layer {
  public:
    void update(float) override {
        if (engine::Engine::get().frameIndex() != kReadyFrame) return;
        std::printf("ready\n");
        std::fflush(stdout);
    }
};

void print(const char* phase, const engine::Touch& t) {
    std::printf("%s %d %.3f %.3f\n", phase, t.id, t.location.x, t.location.y);
    std::fflush(stdout);
}

class ProbeApp : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override {
        engine::Engine& e = engine::Engine::get();
        e.director().setView(std::make_unique<engine::View>("quobalt"));
        e.director().view()->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFit);

        auto scene = engine::Scene::create();
        auto* layer = scene->addChild(std::make_unique<ProbeLayer>());
        layer->scheduleUpdate();
        auto fill = engine::Sprite::create();
        fill->setTextureRect({0, 0, 480, 800});
        fill->setAnchorPoint({0, 0});
        fill->setPosition(0, 0);
        fill->setColor(kFill);
        layer->addChild(std::move(fill));

        auto touches = std::make_unique<engine::TouchListener>();
        touches->onTouchBegan = [](const engine::Touch& t) {
            print("began", t);
            std::printf("at %llu\n",
                        static_cast<unsigned long long>(engine::Engine::get().frameIndex()));
            std::fflush(stdout);
            return true;
        };
        touches->onTouchMoved = [](const engine::Touch& t) { print("moved", t); };
        touches->onTouchEnded = [](const engine::Touch& t) { print("ended", t); };
        touches->onTouchCancelled = [](const engine::Touch& t) { print("cancelled", t); };
        e.events().addWithFixedPriority(std::move(touches), 1);
        auto keys = std::make_unique<engine::KeyListener>();
        keys->onKeyReleased = [](engine::KeyCode k) {
            std::printf("key %s\n", k == engine::KeyCode::Back ? "back" : "other");
            std::fflush(stdout);
        };
        e.events().addWithFixedPriority(std::move(keys), 1);

        e.director().runWithScene(std::move(scene));
        return true;
    }
    // Always, so that the fast-forward test sees the frames it steps.
    bool welcomesFastForward() const override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

engine::AppRegistration engine::applicationRegistration() {
    engine::AppRegistration r;
    r.createApplication = [] { return std::make_unique<ProbeApp>(); };
    r.designSize = {480, 800};
    return r;
}

int main(int argc, char** argv) {
    return engine::platformMain(argc, argv);
}
