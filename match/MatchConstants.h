#pragma once

#include <cstdint>

#include "app/DesignArea.h"
#include "engine/core/Math.h"

// Every tag, z-order, position, size, mask and duration of the match screen, in one place.
// File names are in AssetCatalog, texts in text_id, colours in Palette.
namespace match {

// --- node tags of the match layer ---
constexpr int kTagBlock = 101;  // breakable, gray and glue blocks alike
constexpr int kTagBall = 102;
constexpr int kTagGoalSensor = 103;
constexpr int kTagGoalPicture = 104;
constexpr int kTagAimGuide = 105;
constexpr int kTagBallItem = 106;
constexpr int kTagGhostBall = 107;
constexpr int kTagTopWallLeft = 151;
constexpr int kTagTopWallRight = 152;
constexpr int kTagLeftPost = 153;
constexpr int kTagGoalBack = 154;
constexpr int kTagRightPost = 155;
constexpr int kTagScoreBoard = 201;
constexpr int kTagBallCountLabel = 202;
// Children of the score board.
constexpr int kTagBestScoreLabel = 11;
constexpr int kTagScoreLabel = 12;
// Children of a block.
constexpr int kTagBlockFace = 11;
constexpr int kTagBlockLabel = 12;

// --- anchors, scales, listener priority ---
constexpr engine::Vec2 kAnchorBottomLeft{0, 0};
constexpr engine::Vec2 kAnchorBottomRight{1, 0};
constexpr engine::Vec2 kAnchorBottomCentre{0.5f, 0};
constexpr engine::Vec2 kAnchorMiddleLeft{0, 0.5f};  // the aim guide turns about its left end
constexpr float kFullSize = 1;                      // what pop-ins, bumps and bands scale to
constexpr float kClosed = 0;                        // what they start from or close to
constexpr int kListenerPriority = 1;

// --- z-orders ---
constexpr int kZField = 0;
constexpr int kZOverField = 1;  // goal picture, aim guide, pause menu
constexpr int kZBand = 98;      // dark bands behind banners
constexpr int kZBanner = 99;
constexpr int kZGlow = -1;  // an item's glow, behind the item

// --- physics categories and masks ---
constexpr uint32_t kCatWall = 1;
constexpr uint32_t kCatBlock = 2;
constexpr uint32_t kCatBall = 4;
constexpr uint32_t kCatGoalSensor = 8;
constexpr uint32_t kBallCollision = kCatWall | kCatBlock;
constexpr uint32_t kBallContactTest = kCatBlock | kCatGoalSensor;
constexpr float kDensity = 0.1f;
constexpr float kBouncy = 1.0f;     // blocks, walls, sensor and balls
constexpr float kGoalFrame = 0.1f;  // the posts and the back of the goal soak up speed
constexpr float kFriction = 0.0f;

// --- field geometry ---
constexpr float kFieldWidth = DesignArea::kWidth;
constexpr float kCentreX = DesignArea::kCentreX;
constexpr engine::Size kSideWallSize{50, 700};
constexpr float kWallInset = 5;  // how far the side walls reach into the field
constexpr float kWallBottom = 100;
constexpr engine::Vec2 kLeftWallPos{kWallInset - kSideWallSize.width, kWallBottom};
constexpr engine::Vec2 kRightWallPos{kFieldWidth - kWallInset, kWallBottom};
constexpr float kGoalHalfMouth = 65;
constexpr engine::Size kTopWallSize{kFieldWidth, 50};
constexpr float kTopWallY = 600;
constexpr engine::Size kPostSize{50, 60};
constexpr float kPostY = 605;
constexpr engine::Size kGoalBackSize{2 * kGoalHalfMouth, 50};
constexpr float kGoalBackY = 660;
constexpr engine::Size kGoalSensorSize{2 * kGoalHalfMouth, 45};
constexpr float kGoalSensorY = 613;
constexpr float kGoalPictureY = kTopWallY;
constexpr float kGoalPictureScale = 0.8f;
constexpr float kGoalBumpScale = 1.0f;
constexpr double kGoalBumpTime = 0.1;
constexpr double kGoalGlideTime = 0.5;
// The goal's centre moves within this much of either side.
constexpr float kGoalMinX = 100;
constexpr float kGoalMaxX = kFieldWidth - kGoalMinX;

// --- grid of blocks ---
constexpr int kColumns = 6;
constexpr int kRows = 5;
constexpr int kTopRows = 3;  // gray and glue blocks only in these
constexpr int kCells = kColumns * kRows;
constexpr float kCellWidth = kFieldWidth / kColumns;
constexpr float kCellHeight = 50;
constexpr float kTopRowY = 555;
constexpr engine::Size kBlockSize{kCellWidth, kCellHeight};  // a block fills its cell
constexpr engine::Vec2 kBlockFacePos{kCellWidth / 2, kCellHeight / 2};
constexpr float kBlockLabelSize = 24;
constexpr float kItemRadius = 12;
constexpr engine::Vec2 kItemGlowPos{16, 16};
constexpr uint8_t kItemGlowOpacity = 64;
constexpr double kItemTurnTime = 5;
constexpr float kItemTurn = -360;
constexpr double kBlockPopTime = 0.2;
constexpr double kNewRowDelay = 0.4;
constexpr double kDescentTime = 0.5;
constexpr float kDescentRate = 4;
constexpr int kHitPointsItem = -1;
constexpr int kHitPointsGray = -2;
constexpr int kHitPointsGlue = -3;
// From stage 25 on, the stage table is not consulted.
constexpr int kLastTableStage = 25;
// A new row holds kNewRowMin + lrand48() % kNewRowSpread blocks: 2 to 4.
constexpr int kNewRowMin = 2;
constexpr int kNewRowSpread = 3;
constexpr int kLateNormalBlocks = 15;
constexpr int kLateItems = 1;
constexpr int kLateGrayBlocks = 3;
constexpr int kLateGlueBlocks = 2;
// Stages past which a board reports achievement 0, 1, 2 and 3.
constexpr int kAchievementStages[] = {9, 49, 99, 199};

// --- balls, aim and shot ---
constexpr float kBallRadius = 10;
constexpr float kWaitingY = 141;  // bottom line: waiting balls, ghosts, the aim guide
constexpr float kAimOriginY = 130;
constexpr float kLowestAimY = 160;
constexpr float kShotSpeed = 600;
constexpr double kShotInterval = 0.08;
constexpr double kGuideFadeTime = 0.2;
constexpr double kBallSpinTime = 1;
constexpr float kBallSpin = 360;

// --- flight checks ---
constexpr float kSlowSpeed = 500;
constexpr float kFlatLimit = 5;       // degrees either side of moving right
constexpr float kStraightDown = -90;  // degrees
constexpr float kDownLimit = 2;       // degrees either side of moving straight down
// The turns by those same angles, in radians as the rules state them: worked out from the
// degrees they would differ in the last places and move every ball's path.
constexpr float kFlatTurn = 0.0872665f;
constexpr float kDownTurn = 0.0349066f;
static_assert(kFlatTurn * engine::kDegreesPerRadian > kFlatLimit - 1e-4f &&
              kFlatTurn * engine::kDegreesPerRadian < kFlatLimit + 1e-4f);
static_assert(kDownTurn * engine::kDegreesPerRadian > kDownLimit - 1e-4f &&
              kDownTurn * engine::kDegreesPerRadian < kDownLimit + 1e-4f);
// A ball this far outside the design area has left the field.
constexpr float kOutMargin = 100;
constexpr float kOutLeft = -kOutMargin, kOutRight = kFieldWidth + kOutMargin;
constexpr float kOutBottom = -kOutMargin, kOutTop = DesignArea::kHeight + kOutMargin;
constexpr double kScoredBallLife = 1;

// --- turn cycle ---
constexpr float kCrossLineY = 140;
constexpr float kDangerLineY = 180;
constexpr uint8_t kGhostOpacity = 128;
constexpr double kGhostGatherTime = 0.1;

// --- furniture ---
constexpr engine::Vec2 kPauseButtonPos{50, 50};
constexpr engine::Vec2 kPauseIconPos{35, 35};
constexpr engine::Vec2 kScoreBoardAnchor{1, 0};
constexpr float kScoreBoardMargin = 10;  // from the right and the bottom edge
constexpr engine::Vec2 kScoreBoardPos{kFieldWidth - kScoreBoardMargin, kScoreBoardMargin};
constexpr engine::Vec2 kBestScorePos{53, 100};
constexpr float kBestScoreSize = 16;
constexpr engine::Vec2 kScorePos{53, 53};
constexpr float kScoreSize = 52;
constexpr engine::Vec2 kCaptionPos{53, 20};
constexpr float kCaptionSize = 14;
// The widest the score board's texts may be: the board less 10 points a side.
constexpr float kScoreBoardRoom = 86;
constexpr float kBallCountY = 100;
constexpr float kBallCountSize = 32;

// --- banners (KICK OFF and GAME OVER) ---
// A banner slides in by one step to the centre of the area, holds, and slides on out; where
// it holds it may be as wide as the screen less 10 a side.
constexpr float kBannerRoom = kFieldWidth - 2 * 10;
constexpr float kBannerSize = 60;
constexpr engine::Vec2 kBannerStep{390, 0};
constexpr engine::Vec2 kBannerStart = DesignArea::kCentre - kBannerStep;
constexpr double kBannerWait = 0.1;
constexpr double kBannerSlide = 0.1;
constexpr double kBannerHold = 0.5;
constexpr engine::Vec2 kBandPos = DesignArea::kCentre;
constexpr float kBandHeightFactor = 1.1f;
constexpr uint8_t kBandOpacity = 64;
constexpr double kBandOpen = 0.1;
constexpr double kBandHold = 0.7;
constexpr double kBandClose = 0.1;

// --- effects ---
constexpr float kGoalBannerSize = 100;
constexpr engine::Vec2 kGoalBannerStep{340, 0};
constexpr engine::Vec2 kGoalBannerStart = DesignArea::kCentre - kGoalBannerStep;
constexpr double kGoalBannerWait = 0.1;
constexpr double kGoalBannerSlide = 0.2;
constexpr double kGoalBannerHold = 1;
constexpr float kGoalSubLineSize = 32;
constexpr engine::Vec2 kGoalSubLinePos{kCentreX, 342};
constexpr double kGoalSubLineWait = 0.3;
constexpr double kGoalSubLineGrow = 0.2;
constexpr double kGoalSubLineHold = 1;
constexpr engine::Vec2 kGoalBandPos{kCentreX, 380};
constexpr double kGoalBandHeightFactor = 0.9;
constexpr double kGoalBandOpen = 0.1;
constexpr double kGoalBandHold = 1.4;
constexpr double kGoalBandClose = 0.1;
constexpr double kGoalSoundWindow = 2;
constexpr float kPlusOneSize = 30;
constexpr engine::Vec2 kPlusOneRise{0, 20};
constexpr double kPlusOneTime = 0.5;
constexpr float kParticleEaseRate = 2;
constexpr double kGhostDropTime = 0.5;
constexpr double kGhostGlueTime = 0.5;
constexpr float kHitScale = 0.8f;
constexpr float kGlueHitScale = 1.2f;
constexpr double kHitBounceTime = 0.08;

struct Burst {
    int particles;
    float side;
    int spread;
    double time;
};
constexpr Burst kBigBurst{20, 10, 100, 0.5};
constexpr Burst kSmallBurst{5, 3, 50, 0.3};

}  // namespace match
