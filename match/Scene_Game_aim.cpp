// Aiming with a finger and shooting the volley when it is lifted.
#include <cmath>
#include <string>
#include <vector>

#include "app/AssetCatalog.h"
#include "app/Palette.h"
#include "app/SoundEffect.h"
#include "engine/actions/Actions.h"
#include "engine/core/Label.h"
#include "engine/physics/PhysicsBody.h"
#include "match/BallSprite.h"
#include "match/MatchConstants.h"
#include "match/Scene_Game.h"
#include "state/GameData.h"

using namespace match;
using engine::Vec2;

Vec2 Scene_Game::aimPoint(Vec2 touch) const {
    // Low touches aim as if at the lowest aim line, so that no shot goes down or sideways.
    if (touch.y < kLowestAimY) touch.y = kLowestAimY;
    return touch;
}

float Scene_Game::aimAngle(Vec2 touch) const {
    const Vec2 d = aimPoint(touch) - Vec2{kickOffX_, kAimOriginY};
    return static_cast<float>(std::atan2(std::fabs(d.y), d.x) * engine::kDegreesPerRadian);
}

void Scene_Game::createBalls() {
    for (int i = 0; i < g_Data.ballCount; ++i) {
        auto body = engine::PhysicsBody::createCircle(
            kBallRadius, engine::PhysicsMaterial(kDensity, kBouncy, kFriction));
        body->setGravityEnable(false);
        body->setCategoryBitmask(kCatBall);
        body->setCollisionBitmask(kBallCollision);
        body->setContactTestBitmask(kBallContactTest);
        auto ball = BallSprite::createBall(build_.frames());
        if (!ball) return;
        ball->setActive(false);
        ball->setPosition(kickOffX_, kWaitingY);
        // Only the top ball of the waiting stack shows.
        if (i > 0) ball->setOpacity(0);
        ball->setPhysicsBody(std::move(body));
        addChild(std::move(ball), kZField, kTagBall);
    }
}

bool Scene_Game::onTouchBegan(const engine::Touch& touch) {
    // Claimed even when ignored, so that this touch's lift comes back here.
    if (ballsInPlay_ || gameOver_) return true;
    aimGuide_->setRotation(-aimAngle(touch.location));
    aimGuide_->runAction(engine::FadeIn::create(kGuideFadeTime));
    return true;
}

void Scene_Game::onTouchMoved(const engine::Touch& touch) {
    if (ballsInPlay_ || gameOver_) return;
    aimGuide_->setRotation(-aimAngle(touch.location));
}

void Scene_Game::onTouchEnded(const engine::Touch& touch) {
    if (ballsInPlay_ || gameOver_) return;
    aimGuide_->runAction(engine::FadeOut::create(kGuideFadeTime));
    shotVelocity_ =
        (aimPoint(touch.location) - Vec2{kickOffX_, kAimOriginY}).normalized() * kShotSpeed;
    SoundEffect::play(AssetCatalog::kSoundKick);
    waiting_.clear();
    std::vector<double> waits;
    // Every ball of the volley spins alike from now on, those still waiting too.
    const engine::SharedSpin spin(kBallSpinTime, kBallSpin);
    forEachChild([&](engine::Node* child) {
        if (child->tag() != kTagBall) return;
        auto* ball = static_cast<BallSprite*>(child);
        spin.runOn(*ball);
        waits.push_back(static_cast<float>(static_cast<double>(waits.size()) * kShotInterval));
        waiting_.push_back(ball);
    });
    // Ball k leaves when a wait of k x 0.08 s started now would end: one schedule for the
    // volley instead of a wait on every ball, each stepped every frame until it leaves.
    runAction(engine::CallEach::create(std::move(waits),
                                       [this, volley = volley_](size_t k) { launch(volley, k); }));
    ballsInPlay_ = true;
}

void Scene_Game::launch(unsigned volley, size_t k) {
    // A reset ends the volley's schedule with its balls.
    if (volley != volley_ || k >= waiting_.size()) return;
    BallSprite* ball = waiting_[k];
    ball->setOpacity(Palette::kOpaque);
    shootBall(ball);
}

void Scene_Game::onTouchCancelled(const engine::Touch& /*touch*/) {
    // A cancelled touch is no shot; the guide stays as it is.
}

void Scene_Game::shootBall(BallSprite* ball) {
    if (auto* body = engine::PhysicsBody::of(ball->physicsBody())) body->setVelocity(shotVelocity_);
    ball->setActive(true);
    if (ballsLeft_ <= 0) return;
    --ballsLeft_;
    if (ballsLeft_ == 0) {
        ballCountLabel_->setOpacity(0);
    } else {
        ballCountLabel_->setOpacity(Palette::kOpaque);
        ballCountLabel_->setString(std::to_string(ballsLeft_));
    }
}
