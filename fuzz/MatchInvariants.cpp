/*
 * Checks a match after a frame and returns the first broken rule as text, or an empty string when
 * none is broken. The whole node tree is tested for finite numbers first, because the later range
 * tests compare with < and >, which are false for NaN and would let it pass. Then the balls and
 * blocks directly under the game are judged one by one, and last the counts. Only the length of
 * the volley is carried from one call to the next, so check has to run once for each frame played.
 */
#include "fuzz/MatchInvariants.h"

#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "match/BallSprite.h"
#include "match/BlockSprite.h"
#include "match/MatchConstants.h"
#include "match/Scene_Game.h"
#include "state/GameData.h"

using namespace match;

namespace fuzz {

namespace {

// A ball's centre may sink into a wall by its radius before Box2D pushes it out; anything
// past that went through.
constexpr float kFieldLeft = kLeftWallPos.x + kSideWallSize.width;
constexpr float kFieldRight = kRightWallPos.x;
constexpr float kUnderTopWall = kTopWallY + kTopWallSize.height;
constexpr float kUnderGoalBack = kGoalBackY + kGoalBackSize.height;
// Balls below the cross line are taken back in the next frame's step; one frame's flight
// at twice the shot speed is the most a ball may be seen below it.
constexpr float kLowest = kCrossLineY - 2 * kShotSpeed / 60;

std::string where(const engine::Node& n) {
    return " (tag " + std::to_string(n.tag()) + " at " + std::to_string(n.position().x) + "," +
           std::to_string(n.position().y) + ")";
}

bool finite(engine::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

std::string checkNumbers(const engine::Node& node) {
    if (!finite(node.position()) || !std::isfinite(node.rotation()) ||
        !std::isfinite(node.scaleX()) || !std::isfinite(node.scaleY()))
        return "a node's position, rotation or scale is not finite" + where(node);
    if (auto* body = engine::PhysicsBody::of(node.physicsBody()))
        if (!finite(body->velocity())) return "a body's velocity is not finite" + where(node);
    std::string bad;
    node.forEachChild([&](engine::Node* child) {
        // forEachChild goes on through the remaining children, so this test keeps the first
        // message found from being overwritten.
        if (bad.empty()) bad = checkNumbers(*child);
    });
    return bad;
}

std::string checkBall(const BallSprite& ball, float goalX) {
    const engine::Vec2 p = ball.position();
    if (p.x < kFieldLeft || p.x > kFieldRight) return "a ball is through a side wall" + where(ball);
    if (p.y < kLowest) return "a ball is below the cross line" + where(ball);
    const bool inMouth = std::fabs(p.x - goalX) <= kGoalHalfMouth;
    // The limit in y depends on x: within kGoalHalfMouth of the goal's centre, edges included, the
    // ball may go on to kUnderGoalBack.
    if (p.y > (inMouth ? kUnderGoalBack : kUnderTopWall))
        return "a ball is through the top wall or the goal" + where(ball);
    return "";
}

std::string checkBlock(const BlockSprite& block) {
    const int hp = block.getHP();
    // Items are BlockSprites too, told apart by their tag, and are held to one exact value.
    if (block.tag() == kTagBallItem) {
        if (hp != kHitPointsItem) return "an item has hit points " + std::to_string(hp);
        return "";
    }
    if (hp < 1 && hp != kHitPointsGray && hp != kHitPointsGlue)
        return "a block is left with hit points " + std::to_string(hp) + where(block);
    return "";
}

}  // namespace

std::string MatchInvariants::check(const Scene_Game& game) {
    if (std::string bad = checkNumbers(game); !bad.empty()) return bad;
    const engine::Node* sensor = game.getChildByTag(kTagGoalSensor);
    if (!sensor) return "the goal sensor is gone";
    // Read anew in each call, so the mouth is judged where the sensor stands in this frame.
    const float goalX = sensor->position().x;
    int balls = 0;
    std::string bad;
    game.forEachChild([&](engine::Node* child) {
        if (!bad.empty()) return;
        if (auto* ball = dynamic_cast<const BallSprite*>(child)) {
            ++balls;
            bad = checkBall(*ball, goalX);
        } else if (auto* block = dynamic_cast<const BlockSprite*>(child)) {
            bad = checkBlock(*block);
        }
    });
    if (!bad.empty()) return bad;
    if (balls > g_Data.ballCount)
        return std::to_string(balls) + " balls for a volley of " + std::to_string(g_Data.ballCount);
    if (g_Data.ballCount < 1 || game.ballsLeft() < 0 || game.ballsLeft() > g_Data.ballCount)
        return "the ball count is " + std::to_string(g_Data.ballCount) + " with " +
               std::to_string(game.ballsLeft()) + " left";

    // Counts consecutive frames with balls in play; a frame without them, or a finished game, sets
    // it back to 0. With the limit at 14400, the 14401st such frame in a row is the one reported.
    volleyFrames_ = game.ballsInPlay() && !game.gameOver() ? volleyFrames_ + 1 : 0;
    if (volleyFrames_ > kLongestVolley) return "a volley has not ended in four minutes";
    return "";
}

}  // namespace fuzz
