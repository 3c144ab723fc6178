#include "match/BallSprite.h"

#include "app/AssetCatalog.h"
#include "match/MatchConstants.h"

std::unique_ptr<BallSprite> BallSprite::createBall() {
    auto ball = std::make_unique<BallSprite>();
    if (!ball->initWithSpriteFrameName(AssetCatalog::kFrameBall)) return nullptr;
    return ball;
}
