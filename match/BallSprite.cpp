#include "match/BallSprite.h"

#include "match/MatchConstants.h"

std::unique_ptr<BallSprite> BallSprite::createBall() {
    auto ball = std::make_unique<BallSprite>();
    if (!ball->initWithSpriteFrameName(match::kFrameBall)) return nullptr;
    return ball;
}
