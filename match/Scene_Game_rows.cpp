// Boards: a fresh board per stage, the descent after a volley without a goal, the goal's move.
#include <array>
#include <cstdlib>

#include "app/AssetCatalog.h"
#include "engine/actions/Actions.h"
#include "engine/core/Label.h"
#include "engine/physics/PhysicsBody.h"
#include "host/HostBridge.h"
#include "match/BlockSprite.h"
#include "match/GoalFrame.h"
#include "match/MatchConstants.h"
#include "match/Scene_Game.h"
#include "state/GameData.h"

using namespace match;
using engine::Vec2;

namespace {

// Draws from the POSIX generator, so that a seed gives the same boards everywhere.
int drawBelow(int range) {
    // lrand48 gives no negative numbers, so the result runs from 0 to range - 1: a range of 6
    // gives 0 to 5. The range must be above zero, as it is the divisor.
    return static_cast<int>(lrand48() % range);
}

// Row 0 is the top row and higher rows lie further down. Column 0 has its centre half a cell in
// from the left edge.
Vec2 cellCentre(int column, int row) {
    return {column * kCellWidth + kCellWidth / 2, kTopRowY - row * kCellHeight};
}

// One shape for both sources of a stage's figures, so that blockDraw and blockDown need not know
// whether they came from the table or from the late-game rule.
struct StageBoard {
    int normal, hitPoints, items, gray, glue;
    bool rowOnDescent;
};

StageBoard boardOf(int stage) {
    // From this stage on the table is not read: the block counts stay fixed while the hit points
    // equal the stage number, so stage 120 would have blocks of 120 hits.
    if (stage >= kLastTableStage)
        return {kLateNormalBlocks, stage, kLateItems, kLateGrayBlocks, kLateGlueBlocks, true};
    // The stage is the index itself, with no offset. It must not be negative, and the table must
    // reach up to the stage before kLastTableStage.
    const t_StageInfo& row = g_Data.stageTable[static_cast<size_t>(stage)];
    return {row.normalBlocks, row.blockHP,    row.ballItems,
            row.grayBlocks,   row.glueBlocks, row.rowOnDescent};
}

// The node is closed at once, even when its growth is delayed, so it does not show at full size
// during the wait. Null is accepted because a block may lack a face or a label.
void popIn(engine::Node* node, double delay) {
    if (!node) return;
    node->setScale(kClosed);
    if (delay > 0)
        node->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay), engine::ScaleTo::create(kBlockPopTime, kFullSize)));
    else
        node->runAction(engine::ScaleTo::create(kBlockPopTime, kFullSize));
}

}  // namespace

// The hit points also choose the kind: the item, gray and glue values are special codes, and other
// values make a normal block. The layer owns the result; the returned pointer is for further setup
// and is null when the sprite could not be made.
BlockSprite* Scene_Game::placeFieldObject(int hitPoints, Vec2 position) {
    const bool item = hitPoints == kHitPointsItem;
    std::unique_ptr<BlockSprite> object =
        item                          ? BlockSprite::createBallBS(build_.frames())
        : hitPoints == kHitPointsGray ? BlockSprite::createGrayBS(build_.frames())
        : hitPoints == kHitPointsGlue ? BlockSprite::createGlueBS(build_.frames())
                                      : BlockSprite::createBS(build_.frames(), build_.text());
    if (!object) return nullptr;
    object->setHP(hitPoints);
    if (item) {
        if (auto glow = engine::Sprite::createWithSpriteFrameName(build_.frames(),
                                                                  AssetCatalog::kFrameBallGlow)) {
            glow->setPosition(kItemGlowPos);
            glow->setOpacity(kItemGlowOpacity);
            object->addChild(std::move(glow), kZGlow);
        }
        object->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(kItemTurnTime, kItemTurn)));
    } else {
        // Just the face is scaled. The body belongs to the object around it, so a block can be hit
        // at full size while it is still popping in. Gray and glue blocks keep their own colour,
        // as tints are for counts of 1 and up.
        engine::Sprite* face = object->face();
        if (hitPoints >= 1 && face) face->setColor(tintFor(hitPoints));
        popIn(face, 0);
    }
    const engine::PhysicsMaterial material(kDensity, kBouncy, kFriction);
    auto body = item ? engine::PhysicsBody::createCircle(kItemRadius, material)
                     : engine::PhysicsBody::createBox(kBlockSize, material);
    body->setDynamic(false);
    body->setCategoryBitmask(kCatBlock);
    // An item asks for no collision but still for contact reports, so a ball can collect it
    // without bouncing off.
    body->setCollisionBitmask(item ? 0 : kCatBall);
    body->setContactTestBitmask(kCatBall);
    object->setPhysicsBody(std::move(body));
    object->setPosition(position);
    return addChild(std::move(object), kZField, item ? kTagBallItem : kTagBlock);
}

void Scene_Game::blockDraw() {
    for (int tag : {kTagBlock, kTagBallItem})
        while (engine::Node* old = getChildByTag(tag)) old->removeFromParent();

    const int stage = g_Data.stage;
    StageBoard b = boardOf(stage);
    // Items left uncollected on the last board carry over: 2 left and 3 from the stage make 5. If
    // the board is too full, items give way, not blocks; with 40 cells and 37 blocks those 5
    // become 3. The blocks alone must fit, as placeAt searches until it finds a free cell.
    b.items += g_Data.ballItemCount;
    if (b.normal + b.gray + b.glue + b.items > kCells)
        b.items = kCells - (b.normal + b.gray + b.glue);
    g_Data.ballItemCount = b.items;

    // Column first, then row; a taken cell is drawn again whole.
    std::array<std::array<int, kRows>, kColumns> plan{};
    // Zero marks a free cell in the plan, so no kind of object may use 0 as its value.
    auto placeAt = [&plan](int count, int rows, int value) {
        for (int i = 0; i < count; ++i) {
            for (;;) {
                const int c = drawBelow(kColumns);
                const int r = drawBelow(rows);
                if (plan[c][r] != 0) continue;
                plan[c][r] = value;
                break;
            }
        }
    };
    // Gray and glue go first because they are confined to the top rows. Normal blocks placed
    // earlier could fill those rows, and the search for a free cell would not end.
    placeAt(b.gray, kTopRows, kHitPointsGray);
    placeAt(b.glue, kTopRows, kHitPointsGlue);
    placeAt(b.normal, kRows, b.hitPoints);
    placeAt(b.items, kRows, kHitPointsItem);

    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (plan[c][r] != 0) placeFieldObject(plan[c][r], cellCentre(c, r));

    // Every threshold already passed is reported again with each new board. The test is strict: a
    // threshold of 10 is first reported at stage 11.
    for (size_t i = 0; i < std::size(kAchievementStages); ++i)
        if (stage > kAchievementStages[i]) reportAchievementJNI(g_Data.achievementIds[i].c_str());
}

void Scene_Game::blockDown() {
    for (engine::Node* child : children()) {
        if (child->tag() != kTagBlock && child->tag() != kTagBallItem) continue;
        child->runAction(engine::EaseIn::create(
            engine::MoveBy::create(kDescentTime, {0, -kCellHeight}), kDescentRate));
    }

    const StageBoard b = boardOf(g_Data.stage);
    if (!b.rowOnDescent) return;
    // The count runs from kNewRowMin to kNewRowMin + kNewRowSpread - 1: a minimum of 2 and a
    // spread of 3 would give 2 to 4. It must not exceed kColumns, or the search for an unused
    // column would not end.
    const int count = drawBelow(kNewRowSpread) + kNewRowMin;
    std::array<bool, kColumns> used{};
    for (int i = 0; i < count; ++i) {
        int c = drawBelow(kColumns);
        while (used[c]) c = drawBelow(kColumns);
        used[c] = true;
        // Placed after the loop above, so the new blocks do not get the downward move; they take
        // the top row that the others are leaving.
        BlockSprite* block = placeFieldObject(b.hitPoints, cellCentre(c, 0));
        if (!block) continue;
        // The new row waits for the descent to make room, then pops in, label too.
        engine::Sprite* face = block->face();
        // placeFieldObject has already started an undelayed pop-in, which would otherwise run
        // against the delayed one.
        if (face) face->stopAllActions();
        popIn(face, kNewRowDelay);
        popIn(block->label(), kNewRowDelay);
    }
}

// Callers set goalX_ first. The frame pieces and the sensor jump to the new place at once while
// the picture glides there; heights stay as they are.
void Scene_Game::goalSetup() {
    const auto frame = GoalFrame::at(goalX_);
    for (size_t i = 0; i < frame.size(); ++i) {
        goalPieces_[i]->setPosition(frame[i].at.x, goalPieces_[i]->position().y);
        goalPieces_[i]->setScaleX(frame[i].scaleX);
    }
    goalSensor_->setPosition(goalX_, goalSensor_->position().y);
    if (goalPicture_)
        goalPicture_->runAction(engine::MoveTo::create(kGoalGlideTime, {goalX_, kGoalPictureY}));
    // Clearing this lets the next goal show its banner again. ballVsCrossline reads the flag to
    // choose between a new stage and a descent, so this has to come after that choice.
    goalScored_ = false;
}
