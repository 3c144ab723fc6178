// The engine's world gives the results of one plain Box2D world with the same bodies: the
// same contacts, in the same order, and the same flights. The twin below is what a careful
// user of Box2D would write for the game's rules (report and bounce bitmasks, a block of one
// hit point removed by the first ball that reports hitting it).
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsUnits.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;
using namespace physics_test;

namespace {

struct Piece {
    Vec2 centre;
    Size size;
    Masks masks;
    bool block;  // one hit point
};
struct Ball {
    Vec2 position, velocity;
    // A ball of a volley waits at rest until this frame, then leaves with its velocity.
    int launchAt = 0;
};
// Per frame, the reported contacts in order: (ball, piece).
using Reports = std::vector<std::vector<std::pair<int, int>>>;

struct Outcome {
    Reports reports;
    std::vector<Vec2> velocities;  // each ball's at the end
};

bool collide(Masks a, Masks b) {
    return (a.category & b.collision) && (b.category & a.collision);
}
bool report(Masks a, Masks b) {
    return (a.category & b.contactTest) || (a.contactTest & b.category);
}

// With `spin`, each ball turns for show from its launch on, a full turn a second, as the
// game's balls do.
Outcome throughTheEngine(const std::vector<Piece>& pieces, const std::vector<Ball>& balls,
                         int frames, bool spin = false) {
    PhysicsScene s;
    std::map<Node*, int> index;
    int i = 0;
    for (const Piece& p : pieces) index[s.addBox(p.centre, p.size, p.masks)] = i++;
    std::vector<Node*> ballNodes;
    for (const Ball& b : balls) {
        ballNodes.push_back(s.addBall(b.position, b.launchAt ? Vec2{0, 0} : b.velocity));
        index[ballNodes.back()] = i++;
    }
    Outcome out;
    s.onContact = [&](PhysicsContact& c) {
        int a = index.at(c.nodeA), b = index.at(c.nodeB);
        if (a > b) std::swap(a, b);
        out.reports.back().push_back({b - static_cast<int>(pieces.size()), a});
        if (pieces[a].block) (index.at(c.nodeA) == a ? c.nodeA : c.nodeB)->removeFromParent();
        return true;
    };
    for (int f = 0; f < frames; ++f) {
        out.reports.emplace_back();
        for (size_t k = 0; k < balls.size(); ++k)
            if (balls[k].launchAt == f && (f > 0 || spin)) {
                PhysicsScene::bodyOf(ballNodes[k]).setVelocity(balls[k].velocity);
                if (spin) ballNodes[k]->runAction(RepeatForever::create(RotateBy::create(1, 360)));
            }
        s.step();
    }
    for (Node* n : ballNodes) out.velocities.push_back(PhysicsScene::velocityOf(n));
    return out;
}

// --- the same in one bare Box2D world ---
class RawRules : public b2ContactFilter, public b2ContactListener {
  public:
    struct Body {
        Masks masks;
        int index;
        bool ball;
        bool block;
        bool removed = false;
        uint64_t removedAt = 0;
    };
    static Body& of(b2Fixture* f) {
        return *reinterpret_cast<Body*>(f->GetBody()->GetUserData().pointer);
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Body &a = of(fa), &b = of(fb);
        if (a.removed || b.removed) return false;
        return collide(a.masks, b.masks) || report(a.masks, b.masks);
    }
    void BeginContact(b2Contact* c) override {
        Body &a = of(c->GetFixtureA()), &b = of(c->GetFixtureB());
        begun_[c] = ++sequence_;
        if (a.removed || b.removed || !report(a.masks, b.masks)) return;
        Body& ball = a.ball ? a : b;
        Body& piece = a.ball ? b : a;
        reports->back().push_back({ball.index, piece.index});
        if (piece.block) {
            piece.removed = true;
            piece.removedAt = ++sequence_;
            gone.push_back((&piece == &a ? c->GetFixtureA() : c->GetFixtureB())->GetBody());
        }
    }
    void EndContact(b2Contact* c) override { begun_.erase(c); }
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        Body &a = of(c->GetFixtureA()), &b = of(c->GetFixtureB());
        const auto found = begun_.find(c);
        const uint64_t begun = found == begun_.end() ? 0 : found->second;
        auto outlived = [&](const Body& x) {
            return x.removed && !(begun > stepStart_ && begun < x.removedAt);
        };
        if (!collide(a.masks, b.masks) || outlived(a) || outlived(b)) c->SetEnabled(false);
    }
    void beginStep() { stepStart_ = ++sequence_; }

    Reports* reports = nullptr;
    std::vector<b2Body*> gone;

  private:
    std::map<b2Contact*, uint64_t> begun_;
    uint64_t sequence_ = 0, stepStart_ = 0;
};

// Balls of a volley wait disabled and are enabled as they leave, as a Box2D user keeps a
// volley on one spot off the pair search.
Outcome throughBox2D(const std::vector<Piece>& pieces, const std::vector<Ball>& balls, int frames) {
    RawRules rules;
    std::vector<std::unique_ptr<RawRules::Body>> bodies;
    b2World world(b2Vec2(0, -9.8f));
    world.SetContactFilter(&rules);
    world.SetContactListener(&rules);
    auto add = [&](b2BodyType type, Vec2 at, Vec2 velocity, const b2Shape& shape,
                   RawRules::Body info, bool enabled = true) {
        bodies.push_back(std::make_unique<RawRules::Body>(info));
        b2BodyDef def;
        def.type = type;
        def.position = toMetres(at);
        def.linearVelocity = toMetres(velocity);
        def.gravityScale = type == b2_dynamicBody ? 0.0f : 1.0f;
        def.userData.pointer = reinterpret_cast<uintptr_t>(bodies.back().get());
        def.enabled = enabled;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 0.1f;
        fixture.restitution = 1;
        fixture.restitutionThreshold = 0;
        fixture.friction = 0;
        body->CreateFixture(&fixture);
        return body;
    };
    int i = 0;
    for (const Piece& p : pieces) {
        b2PolygonShape box;
        box.SetAsBox(p.size.width / 2 / kPointsPerMetre, p.size.height / 2 / kPointsPerMetre);
        add(b2_staticBody, p.centre, {0, 0}, box, {p.masks, i++, false, p.block});
    }
    std::vector<b2Body*> ballBodies;
    int b = 0;
    for (const Ball& ball : balls) {
        b2CircleShape circle;
        circle.m_radius = 10 / kPointsPerMetre;
        const bool waits = ball.launchAt > 0;
        ballBodies.push_back(add(b2_dynamicBody, ball.position, waits ? Vec2{0, 0} : ball.velocity,
                                 circle, {kBall, b++, true, false}, !waits));
    }
    Outcome out;
    rules.reports = &out.reports;
    for (int f = 0; f < frames; ++f) {
        out.reports.emplace_back();
        for (size_t k = 0; k < balls.size(); ++k) {
            if (balls[k].launchAt != f || f == 0) continue;
            ballBodies[k]->SetEnabled(true);
            ballBodies[k]->SetLinearVelocity(toMetres(balls[k].velocity));
        }
        rules.beginStep();
        world.Step(1.0f / 60, 8, 3);
        for (b2Body* g : rules.gone) world.DestroyBody(g);
        rules.gone.clear();
    }
    for (b2Body* body : ballBodies) out.velocities.push_back(toPoints(body->GetLinearVelocity()));
    return out;
}

// `lasting` of the blocks take every hit instead of going at the first.
std::vector<Piece> fieldOfBlocks(int lasting = 0) {
    std::vector<Piece> pieces;
    const float x0 = 5, y0 = 100, x1 = 475, y1 = 650;
    pieces.push_back({{x0 - 25, (y0 + y1) / 2}, {50, y1 - y0 + 100}, kWall, false});
    pieces.push_back({{x1 + 25, (y0 + y1) / 2}, {50, y1 - y0 + 100}, kWall, false});
    pieces.push_back({{(x0 + x1) / 2, y0 - 25}, {x1 - x0 + 100, 50}, kWall, false});
    pieces.push_back({{(x0 + x1) / 2, y1 + 25}, {x1 - x0 + 100, 50}, kWall, false});
    // Eight blocks of one hit point with gaps between them, at two heights.
    for (int k = 0; k < 8; ++k)
        pieces.push_back(
            {{40.0f + 57 * k, k % 2 ? 400.0f : 450.0f}, {50, 50}, kBlock, k >= lasting});
    return pieces;
}

// The engine's outcome must be the twin's: each frame's reports in order, every ball's
// final velocity to the bit.
void expectOneWorld(const Outcome& engine, const Outcome& raw) {
    ASSERT_EQ(engine.reports.size(), raw.reports.size());
    for (size_t f = 0; f < raw.reports.size(); ++f)
        EXPECT_EQ(engine.reports[f], raw.reports[f]) << "frame " << f;
    ASSERT_EQ(engine.velocities.size(), raw.velocities.size());
    for (size_t i = 0; i < raw.velocities.size(); ++i) {
        EXPECT_EQ(engine.velocities[i].x, raw.velocities[i].x) << "ball " << i;
        EXPECT_EQ(engine.velocities[i].y, raw.velocities[i].y) << "ball " << i;
    }
}

}  // namespace

// Two balls reach each block in the same step, one made among the first 32 and one after;
// more balls come later, and the blocks' removals decide which of them bounce.
TEST(OneWorld, ArrivalOrderAtABlockIsThatOfOneWorldAcrossMoreThan32Balls) {
    const std::vector<Piece> pieces = fieldOfBlocks();
    std::vector<Ball> balls;
    for (int i = 0; i < 96; ++i) {
        const int k = i % 8;
        const float x = 40.0f + 57 * k + (i / 8 % 2 ? 12 : -12) + (i / 32) * 3;
        const float y = 200.0f + (i % 32 < 16 ? 0 : 40) + (i / 32) * 2;
        balls.push_back({{x, y}, heading(90.0f + (i % 5) - 2, 600)});
    }
    const Outcome engine = throughTheEngine(pieces, balls, 120);
    const Outcome raw = throughBox2D(pieces, balls, 120);
    int reported = 0;
    for (const auto& frame : raw.reports) reported += static_cast<int>(frame.size());
    ASSERT_GE(reported, 8) << "the field is not what the test means it to be";
    expectOneWorld(engine, raw);
}

// A volley waits on one spot while its balls leave one every five frames. The engine keeps
// waiting balls out of Box2D's pair search by itself until they move; the contacts, in their
// order within each step, and the flights must be those of the twin. Half the blocks last,
// so that many steps report several contacts.
//
// The game also spins every ball in flight for show. A circle looks the same at every angle,
// so the turn must change nothing in the world either: not the flights, and not which
// contacts a step reports or their order (a turned body that Box2D had to pair again would
// change both).
TEST(OneWorld, AVolleyFromOneSpotGivesTheContactsOfOneWorldSpinningOrNot) {
    const std::vector<Piece> pieces = fieldOfBlocks(4);
    std::vector<Ball> balls;
    for (int i = 0; i < 64; ++i)
        balls.push_back({{240, 141}, heading(30.0f + (i * 37) % 120, 600), 1 + 5 * i});
    const int frames = 5 * 64 + 120;
    const Outcome raw = throughBox2D(pieces, balls, frames);
    int crowded = 0;  // steps that report more than one contact
    for (const auto& frame : raw.reports) crowded += frame.size() > 1;
    ASSERT_GE(crowded, 10) << "the field is not what the test means it to be";
    for (bool spin : {false, true}) {
        SCOPED_TRACE(spin ? "spinning" : "still");
        expectOneWorld(throughTheEngine(pieces, balls, frames, spin), raw);
    }
}
