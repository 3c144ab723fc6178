#pragma once

#include <cstdint>

#include "engine/core/Math.h"

// Every tag, z-order, position, size, mask and duration of the match screen, in one place.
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
constexpr float kCentreX = 240;
constexpr engine::Vec2 kBackgroundPos{240, 400};
constexpr engine::Size kSideWallSize{50, 700};
constexpr engine::Vec2 kLeftWallPos{-45, 100};
constexpr engine::Vec2 kRightWallPos{475, 100};
constexpr float kGoalHalfMouth = 65;
constexpr float kFieldWidth = 480;
constexpr engine::Size kTopWallSize{480, 50};
constexpr float kTopWallY = 600;
constexpr engine::Size kPostSize{50, 60};
constexpr float kPostY = 605;
constexpr engine::Size kGoalBackSize{130, 50};
constexpr float kGoalBackY = 660;
constexpr engine::Size kGoalSensorSize{130, 45};
constexpr float kGoalSensorY = 613;
constexpr float kGoalPictureY = 600;
constexpr float kGoalPictureScale = 0.8f;
constexpr float kGoalBumpScale = 1.0f;
constexpr double kGoalBumpTime = 0.1;
constexpr double kGoalGlideTime = 0.5;
constexpr float kGoalMinX = 100;
constexpr float kGoalMaxX = 380;

// --- grid of blocks ---
constexpr int kColumns = 6;
constexpr int kRows = 5;
constexpr int kTopRows = 3;  // gray and glue blocks only in these
constexpr int kCells = kColumns * kRows;
constexpr float kCellWidth = 80;
constexpr float kCellHeight = 50;
constexpr float kTopRowY = 555;
constexpr engine::Size kBlockSize{80, 50};
constexpr engine::Vec2 kBlockFacePos{40, 25};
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
constexpr double kRadToDeg = 57.29578;

// --- flight checks ---
constexpr float kSlowSpeed = 500;
constexpr float kFlatLimit = 5;  // degrees either side of moving right
constexpr float kFlatTurn = 0.0872665f;
constexpr float kStraightDown = -90;  // degrees
constexpr float kDownLimit = 2;       // degrees either side of moving straight down
constexpr float kDownTurn = 0.0349066f;
constexpr float kOutLeft = -100, kOutRight = 580, kOutBottom = -100, kOutTop = 900;
constexpr double kScoredBallLife = 1;

// --- turn cycle ---
constexpr float kCrossLineY = 140;
constexpr float kDangerLineY = 180;
constexpr uint8_t kGhostOpacity = 128;
constexpr double kGhostGatherTime = 0.1;

// --- furniture ---
constexpr engine::Vec2 kPauseButtonPos{50, 50};
constexpr engine::Vec2 kPauseIconPos{35, 35};
constexpr engine::Color3B kPressedTint{166, 166, 166};
constexpr engine::Vec2 kScoreBoardAnchor{1, 0};
constexpr engine::Vec2 kScoreBoardPos{470, 10};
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
constexpr engine::Color3B kBlack{0, 0, 0};
constexpr uint8_t kOpaque = 255;

// --- banners (KICK OFF and GAME OVER) ---
// The widest a banner may be where it holds, in the middle: the screen less 10 a side.
constexpr float kBannerRoom = 460;
constexpr float kBannerSize = 60;
constexpr engine::Vec2 kBannerStart{-150, 400};
constexpr engine::Vec2 kBannerStep{390, 0};
constexpr double kBannerWait = 0.1;
constexpr double kBannerSlide = 0.1;
constexpr double kBannerHold = 0.5;
constexpr engine::Vec2 kBandPos{240, 400};
constexpr float kBandHeightFactor = 1.1f;
constexpr uint8_t kBandOpacity = 64;
constexpr double kBandOpen = 0.1;
constexpr double kBandHold = 0.7;
constexpr double kBandClose = 0.1;

// --- effects ---
constexpr float kGoalBannerSize = 100;
constexpr engine::Vec2 kGoalBannerStart{-100, 400};
constexpr engine::Vec2 kGoalBannerStep{340, 0};
constexpr double kGoalBannerWait = 0.1;
constexpr double kGoalBannerSlide = 0.2;
constexpr double kGoalBannerHold = 1;
constexpr float kGoalSubLineSize = 32;
constexpr engine::Vec2 kGoalSubLinePos{240, 342};
constexpr double kGoalSubLineWait = 0.3;
constexpr double kGoalSubLineGrow = 0.2;
constexpr double kGoalSubLineHold = 1;
constexpr engine::Vec2 kGoalBandPos{240, 380};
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

// --- sounds ---
constexpr char kSoundBlockHit[] = "s_blockhit.wav";
constexpr char kSoundClick[] = "s_click.wav";
constexpr char kSoundCrowdGoal[] = "s_crowdgoal.wav";
constexpr char kSoundGameSet[] = "s_gameset.wav";
constexpr char kSoundGetBall[] = "s_getball.wav";
constexpr char kSoundKick[] = "s_kick.wav";
constexpr char kSoundKickOff[] = "s_kickoff.wav";
constexpr char kSoundGrayHit[] = "s_grayhit.wav";
constexpr char kSoundNetHit[] = "s_nethit.wav";

// --- atlas frames ---
constexpr char kFrameBackground[] = "bg.png";
constexpr char kFrameBall[] = "ball.png";
constexpr char kFrameBallGlow[] = "eff_ball.png";
constexpr char kFrameBlock[] = "block_w.png";
constexpr char kFrameGray[] = "block_g.png";
constexpr char kFrameGlue[] = "block_c.png";
constexpr char kFrameGoal[] = "goalpost.png";
constexpr char kFrameGuide[] = "line.png";
constexpr char kFrameScoreBoard[] = "score_board.png";
constexpr char kFrameSmallButton[] = "btn_small.png";
constexpr char kFramePauseIcon[] = "icon_pause.png";

// --- texts (IDs of the text table) ---
constexpr int kTextKickOff = 5;
constexpr int kTextBest = 6;
constexpr int kTextGoalCaption = 7;
constexpr int kTextGoal = 8;
constexpr int kTextTitleLine = 9;
constexpr int kTextGameOver = 14;

}  // namespace match
