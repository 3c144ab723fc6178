#pragma once

#include <array>

#include "engine/core/Math.h"
#include "match/MatchConstants.h"

// Where the pieces of the goal's frame stand for a goal centred at x: the top wall either
// side of the mouth, scaled to reach it, then the two posts and the back of the net. The
// match builds the frame from it and moves it by it.
struct GoalFrame {
    struct Piece {
        int tag;
        engine::Size size;
        engine::Vec2 anchor;
        engine::Vec2 at;
        float scaleX;
        float restitution;
    };
    static constexpr size_t kPieces = 5;

    static std::array<Piece, kPieces> at(float x) {
        using namespace match;
        const float left = x - kGoalHalfMouth;
        const float right = x + kGoalHalfMouth;
        return {{
            {kTagTopWallLeft,
             kTopWallSize,
             kAnchorBottomLeft,
             {0, kTopWallY},
             left / kFieldWidth,
             kBouncy},
            {kTagTopWallRight,
             kTopWallSize,
             kAnchorBottomRight,
             {kFieldWidth, kTopWallY},
             (kFieldWidth - right) / kFieldWidth,
             kBouncy},
            {kTagLeftPost,
             kPostSize,
             kAnchorBottomLeft,
             {left - kPostSize.width, kPostY},
             1,
             kGoalFrame},
            {kTagGoalBack, kGoalBackSize, kAnchorBottomLeft, {left, kGoalBackY}, 1, kGoalFrame},
            {kTagRightPost, kPostSize, kAnchorBottomLeft, {right, kPostY}, 1, kGoalFrame},
        }};
    }
};
