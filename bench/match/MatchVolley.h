#pragma once

#include <stdlib.h>

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "app/Palette.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "engine/physics/BodyPose.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/text/TextRasteriser.h"
#include "match/BallSprite.h"
#include "match/BlockSprite.h"
#include "match/MatchConstants.h"
#include "match/Scene_Game.h"
#include "state/GameData.h"
#include "text/GAME_INFO_TEXT.h"

// Passes text on to the real rasteriser and keeps the time spent in it: a frame's label work.
class TimedText : public engine::TextRasteriser {
  public:
    explicit TimedText(std::unique_ptr<engine::TextRasteriser> inner) : inner_(std::move(inner)) {}
    engine::Size measure(const std::string& utf8, const engine::TextStyle& style) override {
        const auto start = std::chrono::steady_clock::now();
        engine::Size s = inner_->measure(utf8, style);
        spent += std::chrono::steady_clock::now() - start;
        ++measured;
        return s;
    }
    engine::RasterisedText render(const std::string& utf8, const engine::TextStyle& style,
                                  engine::Vec2 scale) override {
        const auto start = std::chrono::steady_clock::now();
        engine::RasterisedText t = inner_->render(utf8, style, scale);
        spent += std::chrono::steady_clock::now() - start;
        ++rendered;
        return t;
    }
    std::chrono::steady_clock::duration spent{};
    long measured = 0, rendered = 0;

  private:
    std::unique_ptr<engine::TextRasteriser> inner_;
};

// Wraps the services' rasteriser in a TimedText, and says where it is.
inline TimedText* timeText(engine::EngineServices& services) {
    auto timed = std::make_unique<TimedText>(std::move(services.text));
    TimedText* t = timed.get();
    services.text = std::move(timed);
    return t;
}

// A real match on a full stage-30 board with `balls` balls launched at once and spread over
// the free field, each heading its own way up at the shot speed: the busiest frames a late
// stage has. The same seed lays out the same volley.
struct MatchVolley {
    std::unique_ptr<engine::Engine> engine;
    Scene_Game* game = nullptr;

    // One engine for every volley, as a match started again from the result screen keeps it.
    explicit MatchVolley(engine::EngineServices services)
        : engine(engine::Engine::create(std::move(services))) {
        g_Data.soundOn = false;
        g_TEXT.textsetting(1);
    }

    // A fresh match on stage 30's board with `balls` balls waiting at the kick-off spot, the
    // board's pop-in over.
    void prepare(int balls, unsigned seed) {
        srand48(seed);
        auto scene = Scene_Game::createScene();
        game = dynamic_cast<Scene_Game*>(scene->children().front());
        engine->director().replaceScene(std::move(scene));
        engine->stepFrame(false);
        g_Data.stage = 30;
        game->blockDraw();
        g_Data.ballCount = balls;
        game->ballReset();
        for (int i = 0; i < 15; ++i) engine->stepFrame(false);
    }

    // The player touches `aim` and lifts the finger there: the game launches its volley.
    void fire(engine::Vec2 aim) {
        engine->queueTouch(engine::TouchPhase::Began, engine::Touch{0, aim});
        engine->queueTouch(engine::TouchPhase::Ended, engine::Touch{0, aim});
        engine->stepFrame(false);
    }

    void setUp(int balls, unsigned seed) {
        prepare(balls, seed);
        fire({240, 600});
        // Every ball is launched here by hand: the game's launch schedule, left running, would
        // launch each again in mid-flight as no late-volley ball is.
        game->stopAllActions();

        std::vector<engine::Rect> blocks;
        for (engine::Node* n : game->children())
            if (n->tag() == match::kTagBlock || n->tag() == match::kTagBallItem)
                blocks.push_back(n->boundingBox());
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> x(30, 450), y(150, 560), heading(20, 160);
        for (engine::Node* n : game->children()) {
            if (n->tag() != match::kTagBall) continue;
            auto* ball = static_cast<BallSprite*>(n);
            game->shootBall(ball);
            // A launched ball shows and spins (its spin started anew here, as before).
            ball->stopAllActions();
            ball->setOpacity(Palette::kOpaque);
            ball->runAction(engine::RepeatForever::create(
                engine::RotateBy::create(match::kBallSpinTime, match::kBallSpin)));
            engine::Vec2 p;
            bool free = false;
            while (!free) {
                p = {x(random), y(random)};
                free = true;
                for (const engine::Rect& b : blocks)
                    free = free && !(p.x > b.minX() - 12 && p.x < b.maxX() + 12 &&
                                     p.y > b.minY() - 12 && p.y < b.maxY() + 12);
            }
            ball->setPosition(p);
            float r = heading(random) / engine::kDegreesPerRadian;
            engine::PhysicsBody::of(ball->physicsBody())
                ->setVelocity({match::kShotSpeed * std::cos(r), match::kShotSpeed * std::sin(r)});
        }
    }

    int ballsInFlight() const {
        int n = 0;
        for (engine::Node* c : game->children()) n += c->tag() == match::kTagBall;
        return n;
    }

    // Balls of a real volley that have left the spot and not come back (scored ones too).
    int ballsMoving() const {
        int n = 0;
        for (engine::Node* c : game->children()) {
            if (c->tag() != match::kTagBall) continue;
            const auto* body = engine::PhysicsBody::of(c->physicsBody());
            n += body && (body->velocity().x != 0 || body->velocity().y != 0);
        }
        return n;
    }
};

// One body of a volley as Box2D takes it: where the engine puts it, its shape and filter.
struct BodyCopy {
    int tag;
    int hitPoints;
    b2BodyDef def;
    bool circle;
    b2CircleShape round;
    b2PolygonShape box;
    b2FixtureDef fixture;
};

// The bodies of the volley's match as they stand, in the layer's order.
inline std::vector<BodyCopy> bodiesOf(const MatchVolley& m) {
    std::vector<BodyCopy> copies;
    for (engine::Node* n : m.game->children()) {
        auto* body = engine::PhysicsBody::of(n->physicsBody());
        if (!body) continue;
        engine::BodyPose pose = engine::BodyPose::of(*body);
        if (!pose.shape()) continue;
        BodyCopy c{};
        c.tag = n->tag();
        auto* block = dynamic_cast<BlockSprite*>(n);
        c.hitPoints = block ? block->getHP() : 0;
        c.def.type = body->isDynamic() ? b2_dynamicBody : b2_staticBody;
        c.def.position = pose.position;
        c.def.angle = pose.angle;
        c.def.linearVelocity = engine::toMetres(body->velocity());
        c.def.gravityScale = body->isGravityEnabled() ? 1.0f : 0.0f;
        c.circle = pose.shape()->GetType() == b2Shape::e_circle;
        if (c.circle)
            c.round = *static_cast<const b2CircleShape*>(pose.shape());
        else
            c.box = *static_cast<const b2PolygonShape*>(pose.shape());
        c.fixture.density = body->material().density;
        c.fixture.friction = body->material().friction;
        c.fixture.restitution = body->material().restitution;
        c.fixture.restitutionThreshold = 0;
        c.fixture.filter.categoryBits = static_cast<uint16_t>(body->categoryBitmask());
        c.fixture.filter.maskBits =
            static_cast<uint16_t>(body->collisionBitmask() | body->contactTestBitmask());
        // What only reports (the goal's sensor, a ball item) is a sensor to Box2D.
        c.fixture.isSensor = body->collisionBitmask() == 0;
        copies.push_back(c);
    }
    return copies;
}
