#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/match/MatchVolley.h"
#include "engine/physics/PhysicsUnits.h"
#include "match/MatchConstants.h"

// The raw way: the match's bodies in one Box2D world as a competent hand would build them
// (what only reports is a sensor, the category and mask bits are Box2D's own filter, a
// pair's restitution is the product of the two), stepped with the match's rule every frame:
// a slow ball back to speed, flat and straight-down flight turned about the ball's position,
// a ball below the line or off the field removed; a block hit loses a point and breaks at
// none, a glue block swallows the ball.
//
// A real volley's balls wait at the kick-off spot out of the broad phase (disabled, as the
// engine parks them) until `launch` sends the next one off.
struct RawVolley {
    struct Tag {
        int kind;  // the match's tag
        int hitPoints;
    };
    std::unique_ptr<b2World> world;
    std::vector<Tag> tags;
    std::vector<b2Body*> balls;    // in flight
    std::vector<b2Body*> waiting;  // a real volley's, in launch order
    size_t launched = 0;
    std::vector<b2Body*> gone;
    struct Listener : b2ContactListener {
        RawVolley* v = nullptr;
        void BeginContact(b2Contact* c) override {
            b2Body* ball = c->GetFixtureA()->GetBody();
            b2Body* other = c->GetFixtureB()->GetBody();
            if (tagOf(other)->kind == match::kTagBall) std::swap(ball, other);
            Tag* t = tagOf(other);
            if (tagOf(ball)->kind != match::kTagBall || t->kind != match::kTagBlock) return;
            if (t->hitPoints > 0 && --t->hitPoints == 0) v->gone.push_back(other);
            if (t->hitPoints == match::kHitPointsGlue) v->gone.push_back(ball);
        }
        void PreSolve(b2Contact* c, const b2Manifold*) override {
            c->SetRestitution(c->GetFixtureA()->GetRestitution() *
                              c->GetFixtureB()->GetRestitution());
        }
        static Tag* tagOf(b2Body* b) { return reinterpret_cast<Tag*>(b->GetUserData().pointer); }
    } listener;

    // Box2D's own filter, counting the candidate pairs its broad phase hands over (a pair
    // already in contact is not asked again): how many are two balls, which never meet.
    struct CountingFilter : b2ContactFilter {
        long candidates = 0, ballPairs = 0;
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
            ++candidates;
            ballPairs += Listener::tagOf(a->GetBody())->kind == match::kTagBall &&
                         Listener::tagOf(b->GetBody())->kind == match::kTagBall;
            return b2ContactFilter::ShouldCollide(a, b);
        }
    } counter;

    // `park`: the balls at rest wait out of the broad phase for `launch`. `count`: the
    // candidate pairs are counted (a virtual call each, as Box2D's default filter is too).
    void build(const std::vector<BodyCopy>& copies, bool park = false, bool count = false) {
        world = std::make_unique<b2World>(b2Vec2(0, -9.8f));
        listener.v = this;
        world->SetContactListener(&listener);
        if (count) world->SetContactFilter(&counter);
        counter = {};
        tags.clear();
        tags.reserve(copies.size());
        balls.clear();
        waiting.clear();
        launched = 0;
        for (const BodyCopy& c : copies) {
            tags.push_back({c.tag, c.hitPoints});
            b2BodyDef def = c.def;
            def.userData.pointer = reinterpret_cast<uintptr_t>(&tags.back());
            const bool waits = park && c.tag == match::kTagBall;
            def.enabled = !waits;
            b2Body* b = world->CreateBody(&def);
            b2FixtureDef f = c.fixture;
            f.shape = c.circle ? static_cast<const b2Shape*>(&c.round) : &c.box;
            b->CreateFixture(&f);
            if (c.tag == match::kTagBall) (waits ? waiting : balls).push_back(b);
        }
    }

    // The next waiting ball leaves at `velocity` (points per second).
    void launch(engine::Vec2 velocity) {
        if (launched == waiting.size()) return;
        b2Body* b = waiting[launched++];
        b->SetEnabled(true);
        b->SetLinearVelocity(engine::toMetres(velocity));
        balls.push_back(b);
    }

    static engine::Vec2 rotateAbout(engine::Vec2 v, engine::Vec2 p, float theta) {
        const engine::Vec2 d = v - p;
        const float c = std::cos(theta), s = std::sin(theta);
        return engine::Vec2{d.x * c - d.y * s, d.y * c + d.x * s} + p;
    }

    // Whether each ball's body is turned with its sprite's spin every frame.
    bool turning = false;

    [[gnu::noinline]] void frame() {
        for (size_t i = 0; i < balls.size();) {
            b2Body* b = balls[i];
            const engine::Vec2 p = engine::toPoints(b->GetPosition());
            if (p.y < match::kCrossLineY || p.x < match::kOutLeft || p.x > match::kOutRight ||
                p.y > match::kOutTop) {
                world->DestroyBody(b);
                balls[i] = balls.back();
                balls.pop_back();
                continue;
            }
            engine::Vec2 v = engine::toPoints(b->GetLinearVelocity());
            if (v.length() < match::kSlowSpeed) v = v.normalized() * match::kShotSpeed;
            const double deg =
                std::atan2(v.y, v.x) * static_cast<double>(engine::kDegreesPerRadian);
            if (deg > -match::kFlatLimit && deg < match::kFlatLimit)
                v = rotateAbout(v, p, match::kFlatTurn);
            if (deg > match::kStraightDown - match::kDownLimit &&
                deg < match::kStraightDown + match::kDownLimit)
                v = rotateAbout(v, p, match::kDownTurn);
            b->SetLinearVelocity(engine::toMetres(v));
            if (turning) {
                const float spin = static_cast<float>(-match::kBallSpin / match::kBallSpinTime /
                                                      60 / engine::kDegreesPerRadian);
                b->SetTransform(b->GetPosition(), b->GetAngle() + spin);
            }
            ++i;
        }
        world->Step(1.0f / 60, 8, 3);
        for (b2Body* b : gone) {
            if (listener.tagOf(b)->kind == match::kTagBall) std::erase(balls, b);
            world->DestroyBody(b);
        }
        gone.clear();
    }
};
