#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physics_test;

// A SharedSpin started on many nodes must give each exactly what its own forever-repeating
// RotateBy would: the same rotation bits every frame, the same order of the frame's actions,
// and the same order of the changes their bodies' world hears of (which decides the order in
// which waiting balls join Box2D's broad phase, and so the contacts). Each scenario is played
// twice, with the nodes' own actions and with the shared spin, and everything that can be seen
// is compared frame by frame.

namespace {

constexpr double kSpinTime = 1.0;
constexpr float kSpin = 360;
constexpr Vec2 kSpot{240, 141};

enum class Spin { Own, Shared };

struct Play {
    explicit Play(Spin spin) : spin(spin) {}
    Spin spin;
    PhysicsScene s;
    std::vector<Node*> balls;  // null once removed
    Node* rider = nullptr;     // a body on a ball's node, if any
    std::vector<std::string> log;

    void startSpin(size_t i) {
        if (spin == Spin::Shared)
            SharedSpin(kSpinTime, kSpin).runOn(*balls[i]);
        else
            balls[i]->runAction(RepeatForever::create(RotateBy::create(kSpinTime, kSpin)));
    }
    void launch(size_t i) {
        if (balls[i]) PhysicsScene::bodyOf(balls[i]).setVelocity(heading(20.0f + 11.0f * i, 600));
    }
    void remove(size_t i) {
        if (!balls[i]) return;
        balls[i]->removeFromParent();
        balls[i] = nullptr;
    }
    // Removes the ball from its own action, after a wait.
    void removeItselfAfter(size_t i, double wait) {
        balls[i]->runAction(Sequence::create(DelayTime::create(wait),
                                             CallFunc::create([this, i] { balls[i] = nullptr; }),
                                             RemoveSelf::create()));
    }
    // Notes in the log when its turn comes.
    std::unique_ptr<CallFunc> note(std::string what) {
        return CallFunc::create([this, what] { log.push_back(what); });
    }
    std::string bits(float f) const { return std::to_string(std::bit_cast<uint32_t>(f)); }
    void record(int frame) {
        std::string line = std::to_string(frame) + ":";
        for (size_t i = 0; i < balls.size(); ++i) {
            if (!balls[i]) continue;
            const Node& b = *balls[i];
            const Vec2 v = PhysicsScene::velocityOf(balls[i]);
            line += " " + std::to_string(i) + "/" + bits(b.rotation()) + "/" +
                    bits(b.position().x) + "," + bits(b.position().y) + "/" + bits(v.x) + "," +
                    bits(v.y) + "/" + std::to_string(b.numberOfRunningActions());
        }
        if (rider) {
            const Vec2 at = rider->convertToWorldSpace({10, 10});
            line += " rider " + bits(at.x) + "," + bits(at.y);
        }
        log.push_back(line);
    }
};

struct Scenario {
    std::string name;
    int balls = 12;
    int frames = 150;
    // The spins are started in the reverse order of the balls' bodies (the world's own order).
    bool reverse = false;
    // Before the spins are started, with the ball's index.
    std::function<void(Play&, size_t)> beforeSpin = nullptr;
    // Right after the spins, in the same frame (the game's launch schedule comes here).
    std::function<void(Play&)> afterSpins = nullptr;
    // Between frames, before frame `frame` is stepped.
    std::function<void(Play&, int)> between = nullptr;
};

std::vector<std::string> play(Spin spin, const Scenario& sc) {
    Play p(spin);
    PhysicsScene& s = p.s;
    s.enclose(5, 100, 475, 650);
    for (int col = 0; col < 6; ++col) s.addBox({40.0f + 80 * col, 575}, {80, 50}, kBlock);
    for (int i = 0; i < sc.balls; ++i) {
        p.balls.push_back(s.addBall(kSpot, {0, 0}));
        p.balls.back()->setTag(100 + i);
    }
    s.onContact = [&p, &s](PhysicsContact& c) {
        p.log.push_back("contact " + std::to_string(c.nodeA->tag()) + " " +
                        std::to_string(c.nodeB->tag()) + " @" +
                        std::to_string(s.engine().frameIndex()));
        return true;
    };
    s.step();  // the bodies are made, and the waiting ones parked
    for (int k = 0; k < sc.balls; ++k) {
        const size_t i = sc.reverse ? sc.balls - 1 - k : k;
        if (sc.beforeSpin) sc.beforeSpin(p, i);
        p.startSpin(i);
    }
    if (sc.afterSpins) sc.afterSpins(p);
    for (int frame = 0; frame < sc.frames; ++frame) {
        if (sc.between) sc.between(p, frame);
        s.step();
        p.record(frame);
    }
    return p.log;
}

// The game's way: the layer launches ball k k x 0.08 s after the spins start, from its place
// after theirs in the action pass.
void launchFromTheLayer(Play& p) {
    std::vector<double> times;
    for (size_t k = 0; k < p.balls.size(); ++k)
        times.push_back(static_cast<float>(static_cast<double>(k) * 0.08));
    p.s.layer()->runAction(CallEach::create(times, [&p](size_t k) { p.launch(k); }));
}

void expectSame(const Scenario& sc) {
    SCOPED_TRACE(sc.name);
    const std::vector<std::string> own = play(Spin::Own, sc);
    const std::vector<std::string> shared = play(Spin::Shared, sc);
    ASSERT_EQ(own.size(), shared.size());
    for (size_t i = 0; i < own.size(); ++i) ASSERT_EQ(own[i], shared[i]) << "line " << i;
}

}  // namespace

TEST(SharedSpin, TurnsEveryNodeAsItsOwnSpinWouldWhateverHappensToIt) {
    const Scenario cases[] = {
        {.name = "waiting, over many turns", .frames = 200},
        {.name = "launched by the layer one by one, mid-turn", .afterSpins = launchFromTheLayer},
        {.name = "launched between frames",
         .between =
             [](Play& p, int f) {
                 if (f % 7 == 3 && f / 7 < 12) p.launch(f / 7);
             }},
        {.name = "paused under another scene and back",
         .between =
             [](Play& p, int f) {
                 if (f == 20) p.s.engine().director().pushScene(Scene::create());
                 if (f == 50) p.s.engine().director().popScene();
                 if (f % 9 == 0 && f / 9 < 12) p.launch(f / 9);
             }},
        {.name = "some leave: removed, removing themselves, stopped",
         .afterSpins = launchFromTheLayer,
         .between =
             [](Play& p, int f) {
                 if (f == 10) p.removeItselfAfter(3, 0.3);
                 if (f == 11) p.removeItselfAfter(0, 0.0);
                 if (f == 30) p.remove(5);
                 if (f == 40) p.balls[8]->stopAllActions();
                 if (f != 45) return;
                 // Stopped and started again before the frame's pass ends: its place stays.
                 p.balls[9]->stopAllActions();
                 p.balls[9]->runAction(p.note("nine"));
                 p.balls[9]->runAction(RotateBy::create(0.5, 30));
                 p.s.layer()->runAction(p.note("layer"));
                 p.balls[2]->runAction(p.note("two"));
             }},
        {.name = "turned from outside, and by a turn of their own",
         .between =
             [](Play& p, int f) {
                 if (f == 25) p.balls[2]->setRotation(p.balls[2]->rotation() + 17);
                 if (f == 61) p.balls[7]->setRotation(-3);
                 if (f == 12) p.balls[4]->runAction(RotateBy::create(0.5, 90));
                 if (f == 70) p.balls[4]->setScale(0.5f);
                 if (f % 10 == 5 && f / 10 < 12) p.launch(f / 10);
             }},
        {.name = "given a child whose body follows its turns",
         .between =
             [](Play& p, int f) {
                 if (f != 30) return;
                 auto rider = Sprite::create();
                 rider->setTextureRect({0, 0, 20, 20});
                 auto body = PhysicsBody::createCircle(10, {0.1f, 1, 0});
                 body->setGravityEnable(false);
                 applyMasks(*body, {16, 0, 0});
                 body->setVelocity({0, 40});
                 rider->setPhysicsBody(std::move(body));
                 rider->setPosition(10, 60);
                 p.rider = p.balls[3]->addChild(std::move(rider));
             }},
        {.name = "one's action reads and turns others, before and after their places",
         .between =
             [](Play& p, int f) {
                 if (f != 32) return;
                 p.balls[1]->runAction(CallFunc::create([&p] {
                     p.log.push_back("read " + p.bits(p.balls[0]->rotation()) + " " +
                                     p.bits(p.balls[9]->rotation()));
                     p.balls[9]->setRotation(p.balls[9]->rotation() + 1);
                     p.balls[0]->setRotation(p.balls[0]->rotation() + 1);
                     p.launch(9);
                     p.launch(0);
                 }));
             }},
        {.name = "a block moved onto the waiting balls, spun against the world's order",
         .reverse = true,
         .between =
             [](Play& p, int f) {
                 if (f == 20) p.launch(4);
                 if (f == 20) p.s.addBox({240, 400}, {60, 20}, kBlock)->setPosition(240, 150);
             }},
        {.name = "from different rotations, some run with other actions first",
         .beforeSpin =
             [](Play& p, size_t i) {
                 if (i % 3 == 1) p.balls[i]->setRotation(45);
                 if (i == 6) p.balls[i]->runAction(MoveBy::create(2, {0, 0}));
             },
         .afterSpins = launchFromTheLayer},
        {.name = "a ball whose turn moves its body (off-centre anchor)",
         .beforeSpin =
             [](Play& p, size_t i) {
                 if (i == 2) p.balls[i]->setAnchorPoint({0.2f, 0.5f});
             },
         .afterSpins = launchFromTheLayer},
    };
    for (const Scenario& sc : cases) expectSame(sc);
}

// The point of it: a volley's spins take one place in the action manager's list, not one each.
TEST(SharedSpin, NodesStartedTogetherTakeOnePlace) {
    for (Spin spin : {Spin::Own, Spin::Shared}) {
        Play p(spin);
        for (int i = 0; i < 50; ++i) p.balls.push_back(p.s.addBall(kSpot, {0, 0}));
        p.s.step();
        const size_t before = p.s.engine().actions().placeCount();
        for (size_t i = 0; i < p.balls.size(); ++i) p.startSpin(i);
        p.s.step();
        EXPECT_EQ(p.s.engine().actions().placeCount() - before, spin == Spin::Own ? 50u : 1u);
        for (size_t i = 0; i < p.balls.size(); ++i) p.remove(i);
        p.s.step();
        EXPECT_EQ(p.s.engine().actions().placeCount(), before) << "gone with its last node";
    }
}

// Started in another frame, or after another node took a place, a spin is not the same
// cohort's: it still turns as its own would.
TEST(SharedSpin, SpinsStartedApartStillTurnAsTheirOwn) {
    const Scenario cases[] = {
        {.name = "half a frame later",
         .between =
             [](Play& p, int f) {
                 if (f == 0)
                     for (size_t i = 0; i < 6; ++i) p.balls[i]->stopAllActions();
                 if (f == 1)
                     for (size_t i = 0; i < 6; ++i) p.startSpin(i);
             }},
        {.name = "another node's action in between",
         .beforeSpin =
             [](Play& p, size_t i) {
                 if (i == 4) p.s.layer()->runAction(DelayTime::create(0.5));
             },
         .afterSpins = launchFromTheLayer},
    };
    for (const Scenario& sc : cases) expectSame(sc);
}
