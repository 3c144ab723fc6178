// What a touch between a ball and a block, an item or the goal means, and keeping balls lively.
#include <cmath>
#include <string>
#include <utility>

#include "app/AssetCatalog.h"
#include "app/SoundEffect.h"
#include "engine/actions/Actions.h"
#include "engine/core/Label.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "match/BallSprite.h"
#include "match/BlockSprite.h"
#include "match/MatchConstants.h"
#include "match/Scene_Game.h"
#include "state/GameData.h"

using namespace match;
using engine::Vec2;

namespace {

// Turns v by theta counter-clockwise about p (the ball's position, not the origin: the
// game's nudge has always pivoted there, and its feel depends on it).
Vec2 rotateAbout(Vec2 v, Vec2 p, float theta) {
    const Vec2 d = v - p;
    const float c = std::cos(theta), s = std::sin(theta);
    return Vec2{d.x * c - d.y * s, d.y * c + d.x * s} + p;
}

void bump(engine::Node* face, float from) {
    if (!face) return;
    face->setScale(from);
    face->runAction(engine::ScaleTo::create(kHitBounceTime, kFullSize));
}

}  // namespace

bool Scene_Game::onContactBegin(engine::PhysicsContact& contact) {
    engine::Node* a = contact.nodeA;
    engine::Node* b = contact.nodeB;
    if (!a || !b) return true;
    // Each side in turn: every event pairs a ball with something else, so one look finds work.
    auto look = [this](engine::Node* object, engine::Node* other) {
        auto* ball = dynamic_cast<BallSprite*>(other);
        if (!ball) return;
        switch (object->tag()) {
            case kTagBlock:
                if (ball->isActive()) ballVsBlock(static_cast<BlockSprite*>(object), ball);
                break;
            case kTagBallItem:
                if (ball->isActive()) ballVsBallItem(static_cast<BlockSprite*>(object));
                break;
            case kTagGoalSensor: {
                // The score at the whistle is the one stored and submitted: a ball of the
                // last volley that reaches the goal during the GAME OVER banner is too late.
                if (gameOver_) break;
                if (!goalScored_) fCreateGoalEff();
                goalScored_ = true;
                ++g_Data.score;
                if (scoreLabel_) scoreLabel_->setString(std::to_string(g_Data.score));
                ++g_Data.totalGoals;
                ball->setActive(false);
                ball->runAction(engine::Sequence::create(engine::DelayTime::create(kScoredBallLife),
                                                         engine::RemoveSelf::create()));
                if (goalPicture_) {
                    goalPicture_->setScale(kGoalBumpScale);
                    goalPicture_->runAction(
                        engine::ScaleTo::create(kGoalBumpTime, kGoalPictureScale));
                }
                break;
            }
            default:
                break;
        }
    };
    look(a, b);
    look(b, a);
    return true;
}

void Scene_Game::ballVsBlock(BlockSprite* block, BallSprite* ball) {
    const int h = block->getHP();
    engine::Sprite* face = block->face();
    if (h >= 1) {
        if (!goalSoundPlay_) SoundEffect::play(AssetCatalog::kSoundBlockHit);
        const int left = h - 1;
        if (left <= 0) {
            fCreateBlockParticle(block);
            // The ball still bounces off it in this step; the body leaves after the step.
            block->removeFromParent();
            return;
        }
        block->setHP(left);
        if (face) face->setColor(tintFor(left));
        bump(face, kHitScale);
    } else if (h == kHitPointsGray) {
        if (!goalSoundPlay_) SoundEffect::play(AssetCatalog::kSoundGrayHit);
        fCreateBlockParticleSml(ball);
    } else if (h == kHitPointsGlue) {
        if (!goalSoundPlay_) SoundEffect::play(AssetCatalog::kSoundNetHit);
        bump(face, kGlueHitScale);
        fCreateGhostStickeyDownBall(block->position(), ball->position());
        kickOffX_ = ball->position().x;
        ball->setActive(false);
        ball->removeFromParent();
    }
}

void Scene_Game::ballVsBallItem(BlockSprite* item) {
    SoundEffect::play(AssetCatalog::kSoundGetBall);
    const Vec2 at = item->position();
    fCreatePlusOneEff(item);
    item->removeFromParent();
    --g_Data.ballItemCount;
    ++g_Data.ballCount;
    fCreateGhostDownBall(at);
}

bool Scene_Game::checkBallStat() {
    bool back = false, anyBall = false;
    const bool danger = walkBalls(back, anyBall);
    keepBallsLively();
    return danger;
}

bool Scene_Game::walkBalls(bool& back, bool& anyBall) {
    lively_.clear();
    leaving_ = nullptr;
    bool danger = false;
    forEachChild([&](engine::Node* child) {
        if (child->tag() != kTagBall) {
            // The frame's step asks this of the same walk (a ball leaving changes nothing
            // of it).
            danger = danger || belowDangerLine(*child);
            return;
        }
        anyBall = true;
        back = back || child->position().y < kCrossLineY;
        auto* ball = static_cast<BallSprite*>(child);
        if (!ball->isActive()) return;
        auto* body = engine::PhysicsBody::of(ball->physicsBody());
        if (!body) return;
        Vec2 v = body->velocity();
        const Vec2 p = ball->position();
        if (v.length() < kSlowSpeed) v = v.normalized() * kShotSpeed;
        // In double, so that the edges of the two windows are where the rules put them.
        const double deg = std::atan2(v.y, v.x) * static_cast<double>(engine::kDegreesPerRadian);
        if (deg > -kFlatLimit && deg < kFlatLimit) v = rotateAbout(v, p, kFlatTurn);
        if (deg > kStraightDown - kDownLimit && deg < kStraightDown + kDownLimit)
            v = rotateAbout(v, p, kDownTurn);
        // No ball's new velocity changes another's: they are set after the walk, in its order.
        lively_.push_back({body, v});
        if (p.x < kOutLeft || p.x > kOutRight || p.y < kOutBottom || p.y > kOutTop) leaving_ = ball;
    });
    return danger;
}

void Scene_Game::keepBallsLively() {
    for (const auto& [body, v] : lively_) body->setVelocity(v);
    lively_.clear();
    // One a frame: a later ball in the walk wins over an earlier one.
    if (engine::Node* leaving = std::exchange(leaving_, nullptr)) leaving->removeFromParent();
}
