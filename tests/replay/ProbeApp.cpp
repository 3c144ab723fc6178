/*
 * A small game whose screens and callbacks give a trace something of each kind to show. The
 * application opens a splash, which after a delay fades into a physics scene with the button, the
 * drifting ball and the touch and key listeners. The screens, the host events and the dump
 * callbacks share one ProbeData, which the seed callback resets. Many values are picked to be hard
 * to print, so that a fault in writing them shows.
 */
#include "tests/replay/ProbeApp.h"

#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "engine/jni/JniSupport.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/KeyValueStore.h"

using namespace engine;

namespace {

// What the probe keeps between its screens, as a game's state record would.
struct ProbeData {
    int presses = 0;
    // Stays -1 until a language event arrives, so a dump tells "never set" from language 0.
    int language = -1;
    bool phone = false;
    bool login = false;
    unsigned long seed = 0;
};

// One record for the whole process, built on first use. It outlives the screens, and the callbacks
// below can reach it without capturing anything.
ProbeData& data() {
    static ProbeData d;
    return d;
}

// Returned by reference so that setFrameHook() can replace it; while it is empty it tests false
// and update() skips the call.
std::function<void(uint64_t)>& frameHook() {
    static std::function<void(uint64_t)> hook;
    return hook;
}

// Both screens step every frame, only to call the test's hook.
class SteppedLayer : public Layer {
  public:
    // Scheduled in the base constructor, so a screen is stepped just by deriving from this class.
    SteppedLayer() { scheduleUpdate(); }
    void update(float) override {
        if (frameHook()) frameHook()(Engine::get().frameIndex());
    }
};

constexpr int kScoreTag = 42;
constexpr int kBallTag = 43;

// Nine significant digits tell any two floats apart, so a touch replayed with the slightest change
// gives another log line: 1.0f / 3 prints as 0.333333343, where six digits would hide the
// difference.
std::string printed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

}  // namespace

// The screens are at global scope, as a game's are, so that traces show their plain names.
class ProbeMenu : public SteppedLayer {
  public:
    ProbeMenu() {
        Engine& e = Engine::get();
        // Has to come before the listeners are added below, or it would remove them too.
        e.events().removeAll();
        // Makes a new sprite at each call, as the menu item is given two of them.
        auto face = [] {
            auto s = Sprite::create();
            s->setTextureRect({0, 0, probe::kButtonW, probe::kButtonH});
            s->setColor({probe::kButtonR, probe::kButtonG, probe::kButtonB});
            return s;
        };
        Menu* menu = addChild(Menu::create(), 1);
        auto* item = menu->addItem(MenuItemSprite::create(face(), face(), [](Node*) {
            Engine& e = Engine::get();
            e.audio().play("s_click.wav");
            // Counted before the store write and the log line, so the first press stores and logs
            // 1.
            ++data().presses;
            e.store().setInt("probePresses", data().presses);
            e.store().flush();
            // A number from the engine's generator, so a wrong seed shows in the trace.
            log("pressed " + std::to_string(data().presses) + " draw " +
                std::to_string(e.random().integer(0, 1000000)));
        }));
        item->setPosition({probe::kButtonX, probe::kButtonY});

        // A body drifting through empty space, for the dump's velocity.
        auto ball = Sprite::create();
        ball->setTextureRect({0, 0, 10, 10});
        ball->setPosition({60, 600});
        auto body = PhysicsBody::createCircle(5);
        // Without gravity the velocity stays at (30, -12.5), so a dump at any frame can be
        // compared with it. The body is set up before the move below, which leaves this pointer
        // empty.
        body->setGravityEnable(false);
        body->setVelocity({30, -12.5f});
        ball->setPhysicsBody(std::move(body));
        addChild(std::move(ball), 0, kBallTag);

        auto field = std::make_unique<TouchListener>();
        field->onTouchBegan = [](const Touch& t) {
            log("field " + std::to_string(t.id) + " " + printed(t.location.x) + " " +
                printed(t.location.y));
            return true;
        };
        field->onTouchMoved = [](const Touch& t) {
            log("moved " + printed(t.location.x) + " " + printed(t.location.y));
        };
        e.events().addWithFixedPriority(std::move(field), 1);

        auto keys = std::make_unique<KeyListener>();
        keys->onKeyReleased = [](KeyCode k) {
            // Other keys leave no log line. Back writes its line first and then ends the run.
            if (k != KeyCode::Back) return;
            log("back");
            Engine::get().director().end();
        };
        e.events().addWithFixedPriority(std::move(keys), 1);
    }
};

class ProbeSplash : public SteppedLayer {
  public:
    ProbeSplash() {
        Engine::get().store().setBool("probeLaunched", true);
        // A small atlas of the probe's own, for the dump's frame names.
        SpriteFrameCache& frames = Engine::get().frames();
        // If the atlas does not load or lacks the frame, the splash goes on without the badge.
        if (frames.addSpriteFramesWithFile(QZ_SOURCE_DIR
                                           "/tests/replay/fixtures/probe_atlas.plist"))
            if (auto badge = Sprite::createWithSpriteFrameName(frames, "yellow.png")) {
                badge->setPosition({440, 760});
                addChild(std::move(badge), 4, 8);
            }
        // By JsonWriter's rounding to thousandths, the y of 33.3333 becomes 33.333 and the
        // rotation of -0.0001 becomes 0, not -0.
        auto score = Sprite::create();
        score->setTextureRect({0, 0, 20, 10});
        score->setPosition({120.5f, 100.0f / 3});
        score->setRotation(-0.0001f);
        score->setOpacity(128);
        addChild(std::move(score), 2, kScoreTag);
        // A node away from the usual settings: invisible, scaled unevenly and added with a
        // negative order.
        auto hidden = Node::create();
        hidden->setVisible(false);
        hidden->setScale(0.25f, 2);
        addChild(std::move(hidden), -1, 7);
        auto title = Label::createWithSystemFont(Engine::get().text(), "Probe \"1\"", "", 24);
        title->setPosition({240, 700});
        addChild(std::move(title), 3);
        // The delay is in seconds: 30 frames / 60 = 0.5. The fade lasts another 0.5 s, 30 more
        // frames at that rate, so the recorder test counts its menu input from frame 30 + 30 + 1 =
        // 61. The menu is built when the delay ends, so its listeners exist from the start of the
        // fade and not from launch.
        runAction(Sequence::create(
            DelayTime::create(probe::kSplashFrames / 60.0), CallFunc::create([] {
                auto scene = PhysicsWorld::createScene();
                scene->addChild(std::make_unique<ProbeMenu>());
                Engine::get().director().replaceSceneWithTileFade(std::move(scene), 0.5f);
            })));
    }
};

namespace {

class ProbeApplication : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        Director& d = Engine::get().director();
        // A view that is already set is kept; one must exist before the design resolution is set
        // on it.
        if (!d.view()) d.setView(std::make_unique<View>("probe"));
        d.view()->setDesignResolution({480, 800}, ResolutionPolicy::ExactFit);
        auto scene = Scene::create();
        scene->addChild(std::make_unique<ProbeSplash>());
        d.runWithScene(std::move(scene));
        return true;
    }
    // Always, so that a live session held on fast-forward shows what it changes: nothing.
    bool welcomesFastForward() const override { return true; }
    void applicationDidEnterBackground() override {
        log("background");
        // Paired with startAnimation() in the handler below, which sets the frames going again.
        Engine::get().director().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        log("foreground");
        Engine::get().director().startAnimation();
    }
};

}  // namespace

namespace probe {

void setFrameHook(std::function<void(uint64_t)> hook) {
    frameHook() = std::move(hook);
}

AppRegistration registration() {
    AppRegistration r;
    r.createApplication = [] { return std::make_unique<ProbeApplication>(); };
    r.designSize = {480, 800};
    r.dumpData = [](DumpWriter& w) {
        w.field("presses", static_cast<long long>(data().presses));
        w.field("language", static_cast<long long>(data().language));
        w.field("phoneCalled", data().phone);
        w.field("loggedIn", data().login);
        w.field("seed", static_cast<long long>(data().seed));
        w.field("third", 1.0 / 3);
        w.field("name", std::string("probe \"one\"\n"));
    };
    r.dumpNode = [](const Node& n, DumpWriter& w) {
        // Only the score sprite gets this field, so a dump has nodes both with and without a
        // game's own data.
        if (n.tag() == kScoreTag) w.field("hitPoints", 3LL);
    };
    // An unknown event changes no state but is still logged. For login, 0 clears the flag and
    // still reports the host call, ahead of the log line.
    r.hostEvent = [](const std::string& event, int value) {
        if (event == "language") data().language = value;
        if (event == "phone") data().phone = value != 0;
        if (event == "login") {
            data().login = value != 0;
            JniSupport::reportHostCall("probeSignedIn", {static_cast<long long>(value), value != 0,
                                                         std::string("caf\xC3\xA9 \"ok\"\t\x01")});
        }
        log("host " + event + " " + std::to_string(value));
    };
    // The platform seeds first, before it creates the application: a new run starts here.
    r.seed = [](unsigned long s) {
        // The whole record is reset before the seed is stored; the other order would wipe the
        // seed. Without the reset, a second run in one process would start with the presses of the
        // first.
        data() = ProbeData{};
        data().seed = s;
    };
    return r;
}

}  // namespace probe

// Gives the engine this game when the probe is linked as a program; the recorder test passes
// registration() to runPlatform() itself.
engine::AppRegistration engine::applicationRegistration() {
    return probe::registration();
}
