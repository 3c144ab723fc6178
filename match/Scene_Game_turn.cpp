// The turn cycle: balls coming back, the end of a volley, the danger line and game over.
#include <string>
#include <vector>

#include "app/AssetCatalog.h"
#include "app/Palette.h"
#include "app/SoundEffect.h"
#include "engine/actions/Actions.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "host/HostBridge.h"
#include "match/MatchConstants.h"
#include "match/Scene_Game.h"
#include "screens/Scene_Result.h"
#include "state/GameData.h"
#include "state/StoredSettings.h"
#include "text/GAME_INFO_TEXT.h"
#include "text/TextId.h"

using namespace match;
using engine::Vec2;

// Drives the match frame by frame, from a volley's return to the end of the game. While balls are
// in play, update walks the layer and lets ballVsCrossline take out those that came back. Once no
// ball is left, a goal brings the next stage's board, and no goal moves the goal and lowers the
// blocks; both ways pass through ballReset, which sets up the next volley. Then whatever has sunk
// below the danger line is handled: an item becomes an extra ball, a block ends the match. From
// then on gameOver_ stops the updates.
bool Scene_Game::belowDangerLine(const engine::Node& child) {
    return child.position().y < kDangerLineY &&
           (child.tag() == kTagBallItem || child.tag() == kTagBlock);
}

void Scene_Game::update(float /*dt*/) {
    if (gameOver_) return;
    bool danger = false;
    if (ballsInPlay_) {
        // One walk of the layer for both steps: until a ball is back below the line (or none
        // is left), ballVsCrossline does nothing and checkBallStat's walk sees what this one
        // saw; then both run as ever.
        bool back = false, anyBall = false;
        danger = walkBalls(back, anyBall);
        if (back || !anyBall) {
            // This may remove balls, redraw the board and start a new turn, so the first walk's
            // findings are out of date. checkBallStat walks again, and that walk begins by
            // emptying lively_, which may still point at bodies of removed balls.
            ballVsCrossline();
            danger = checkBallStat();
        } else {
            // walkBalls just notes the new velocities and the ball that left the field; this call
            // applies them.
            keepBallsLively();
        }
    } else {
        forEachChild([&](engine::Node* child) { danger = danger || belowDangerLine(*child); });
    }
    // Most frames nothing is below the line: the layer, with a volley's waiting balls and
    // ghosts, is not copied for nothing.
    if (!danger) return;

    // Sunken items are removed after the loop, not during it. Those met before a block ends the
    // match are still counted and removed.
    std::vector<engine::Node*> collected;
    bool ended = false;
    for (engine::Node* child : children()) {
        if (child->position().y >= kDangerLineY) continue;
        if (child->tag() == kTagBallItem) {
            SoundEffect::play(AssetCatalog::kSoundGetBall);
            fCreatePlusOneEff(child);
            --g_Data.ballItemCount;
            ++g_Data.ballCount;
            // Comes after the count is raised, so that the stack is rebuilt with the new ball:
            // with 5 balls, 6 are now created and the label shows 6.
            ballReset();
            collected.push_back(child);
        } else if (child->tag() == kTagBlock) {
            endMatch();
            ended = true;
            break;
        }
    }
    for (engine::Node* item : collected) item->removeFromParent();
    if (!ended) return;

    runBanner(g_TEXT.Get_Text(text_id::kGameOver), true);
    SoundEffect::play(AssetCatalog::kSoundGameSet);
    // Keeps later frames from ending the match again. Touches, the pause button and the goal
    // sensor check it too.
    gameOver_ = true;
}

// The best score is written, flushed and submitted at every end, changed or not.
void Scene_Game::endMatch() {
    if (g_Data.score > g_Data.bestScore) g_Data.bestScore = g_Data.score;
    saveBestScore();
    if (scoreLabel_) scoreLabel_->setString(std::to_string(g_Data.score));
}

// Stores what bestScore holds without comparing, so callers raise it first.
void Scene_Game::saveBestScore() {
    StoredSettings::setHighScore(g_Data.bestScore);
    submitBestScoreJNI(g_Data.bestScore);
    if (bestScoreLabel_) bestScoreLabel_->setString(bestScoreText(g_Data.bestScore));
}

void Scene_Game::ballVsCrossline() {
    std::vector<engine::Node*> back;
    for (engine::Node* child : children()) {
        if (child->tag() != kTagBall || child->position().y >= kCrossLineY) continue;
        const float x = child->position().x;
        // Each ball that returns overwrites the kick-off point, so the last one back decides:
        // balls landing at 100 and then at 250 put the next shot at 250. After a goal the next
        // shot starts from the centre instead.
        if (!goalScored_) kickOffX_ = x;
        if (auto ghost = engine::Sprite::createWithSpriteFrameName(build_.frames(),
                                                                   AssetCatalog::kFrameBall)) {
            ghost->setPosition(x, kWaitingY);
            ghost->setOpacity(kGhostOpacity);
            addChild(std::move(ghost), kZField, kTagGhostBall);
        }
        back.push_back(child);
    }
    for (engine::Node* ball : back) ball->removeFromParent();
    // A ball that scored keeps its tag until its delayed removal, so it too holds up the end of
    // the turn.
    if (getChildByTag(kTagBall)) return;

    if (goalScored_) {
        goalX_ = kCentreX;
        kickOffX_ = kCentreX;
        // The stage is raised before blockDraw, which reads it, and the kick-off point is set
        // before ballReset, which places the new balls there. goalSetup comes last and clears
        // goalScored_.
        ++g_Data.stage;
        blockDraw();
        ballReset();
        goalSetup();
    } else {
        goalX_ = engine::Engine::get().random().real(kGoalMinX, kGoalMaxX);
        ballReset();
        goalSetup();
        blockDown();
    }
}

// Ends the turn and prepares the next shot. kickOffX_ and the ball count must be final by now: the
// balls, the ghosts' gathering point, the guide and the label all follow from them.
void Scene_Game::ballReset() {
    ballsInPlay_ = false;
    waiting_.clear();
    // Cancels launches still scheduled: one started as volley 7 now finds 8 in launch and does
    // nothing, so it cannot shoot the new balls.
    ++volley_;
    while (engine::Node* ball = getChildByTag(kTagBall)) ball->removeFromParent();
    for (engine::Node* child : children()) {
        if (child->tag() != kTagGhostBall) continue;
        child->runAction(engine::Sequence::create(
            engine::MoveTo::create(kGhostGatherTime, {kickOffX_, child->position().y}),
            engine::RemoveSelf::create()));
    }
    createBalls();
    aimGuide_->setPosition(kickOffX_, aimGuide_->position().y);
    ballsLeft_ = g_Data.ballCount;
    ballCountLabel_->setPosition(kickOffX_, ballCountLabel_->position().y);
    ballCountLabel_->setString(std::to_string(ballsLeft_));
    ballCountLabel_->setOpacity(Palette::kOpaque);
    // An equal score is no new best. Since bestScore is raised here, a record is saved at the end
    // of the turn and does not wait for the end of the match.
    if (g_Data.score > g_Data.bestScore) {
        g_Data.newBestScore = true;
        g_Data.bestScore = g_Data.score;
        saveBestScore();
    }
    StoredSettings::setTotalGoals(g_Data.totalGoals);
}

// The match is replaced, not covered as it is by the pause screen, so there is no return to it. If
// the result screen cannot be created, the match stays up.
void Scene_Game::goToResult() {
    if (auto result = Scene_Result::createScene())
        engine::Engine::get().director().replaceScene(std::move(result));
}
