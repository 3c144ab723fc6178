/*
 * Makes a ball from the atlas, inactive at first, or returns null when its frame fails.
 */
#include "match/BallSprite.h"

#include "app/AssetCatalog.h"
#include "match/MatchConstants.h"

std::unique_ptr<BallSprite> BallSprite::createBall(const engine::SpriteFrameCache& frames) {
    auto ball = std::make_unique<BallSprite>();
    if (!ball->initWithSpriteFrameName(frames, AssetCatalog::kFrameBall)) return nullptr;
    return ball;
}
