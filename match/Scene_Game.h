#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/EventListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "screens/Screen.h"
#include "screens/ScreenBuilder.h"

namespace engine {
class EventDispatcher;
class Label;
class Sprite;
struct NodeServices;
}  // namespace engine
class BallSprite;
class BlockSprite;

// The match: a field of blocks under a goal, a volley of balls shot from the kick-off spot.
// Sources by topic: set-up (Scene_Game.cpp), boards (_rows), aiming (_aim), contacts
// (_contacts), turn cycle (_turn), effects (_effects), pause (_pause).
class Scene_Game : public Screen<Scene_Game, &engine::PhysicsWorld::createScene> {
  public:
    Scene_Game();
    ~Scene_Game() override;

    // --- boards ---
    void blockDraw();
    void blockDown();
    void goalSetup();
    // Builds one field object of the kind `hitPoints` tells (items -1, gray -2, glue -3,
    // breakable 1 and more) at a cell centre, with its body; the board builders use it.
    BlockSprite* placeFieldObject(int hitPoints, engine::Vec2 position);

    // --- aiming and shooting ---
    void createBalls();
    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);
    void onTouchCancelled(const engine::Touch& touch);
    void shootBall(BallSprite* ball);
    // Launches ball k of the volley numbered `volley`, if that volley is still the one on.
    void launch(unsigned volley, size_t k);
    // Degrees counter-clockwise from +x of the aim at a touch, and the clamped aim point.
    float aimAngle(engine::Vec2 touch) const;
    engine::Vec2 aimPoint(engine::Vec2 touch) const;

    // --- contacts ---
    bool onContactBegin(engine::PhysicsContact& contact);
    void ballVsBlock(BlockSprite* block, BallSprite* ball);
    void ballVsBallItem(BlockSprite* item);
    // Also says whether a block or an item is below the danger line.
    bool checkBallStat();

    // --- turn cycle ---
    void update(float dt) override;
    void ballVsCrossline();
    void ballReset();
    void goToResult();

    // --- effects ---
    void fCreateGoalEff();
    void setGoalSoundPlaytoFalse();
    void fCreatePlusOneEff(engine::Node* at);
    void fCreateBlockParticle(engine::Node* at);
    void fCreateBlockParticleSml(engine::Node* at);
    void fCreateGhostDownBall(engine::Vec2 from);
    void fCreateGhostStickeyDownBall(engine::Vec2 to, engine::Vec2 from);

    // --- pause ---
    void Callback_Pause(engine::Node* sender);
    void onKeyReleased(engine::KeyCode key);

    // --- state, for what watches the match ---
    bool goalScored() const { return goalScored_; }
    bool ballsInPlay() const { return ballsInPlay_; }
    bool gameOver() const { return gameOver_; }
    bool goalSoundPlay() const { return goalSoundPlay_; }
    float kickOffX() const { return kickOffX_; }
    float goalX() const { return goalX_; }
    engine::Vec2 shotVelocity() const { return shotVelocity_; }
    int ballsLeft() const { return ballsLeft_; }
    const std::vector<engine::Color3B>& blockColors() const { return blockColors_; }

    // Text 6 ("BEST: %d") with the best score in it.
    static std::string bestScoreText(int best);

  protected:
    // The match takes over input once the director takes its scene: a match built and never
    // shown leaves the screen that built it listening, and has no listener of its own.
    void onServicesAttached(engine::NodeServices& services) override;

  private:
    bool init() override;
    void installListeners(engine::EventDispatcher& events);
    void addWalls();
    void addGoal();
    void addScoreBoard();
    void runBanner(const char* text, bool endsMatch);
    engine::Color3B tintFor(int hitPoints) const;
    void fCreateBurst(engine::Node* at, int particles, float side, int spread, double time);
    void endMatch();
    // A block or an item that has come down past the danger line.
    static bool belowDangerLine(const engine::Node& child);
    // checkBallStat in two halves: the walk works out each active ball's velocity and which
    // ball leaves, and says whether any ball is back below the line, whether there is any
    // ball, and whether a block or an item is below the danger line; then they are applied.
    bool walkBalls(bool& back, bool& anyBall);
    void keepBallsLively();
    // Stores, flushes and submits the best score, and shows it on the board.
    void saveBestScore();

    bool goalScored_ = false;
    bool ballsInPlay_ = false;
    bool gameOver_ = false;
    bool goalSoundPlay_ = false;
    float kickOffX_ = 240;
    float goalX_ = 240;
    std::vector<engine::Color3B> blockColors_;
    engine::Vec2 shotVelocity_;
    int ballsLeft_;
    // The volley's balls in launch order, from the lift until the reset; its number.
    std::vector<BallSprite*> waiting_;
    unsigned volley_ = 0;
    // What walkBalls found for keepBallsLively, kept for its room.
    std::vector<std::pair<engine::PhysicsBody*, engine::Vec2>> lively_;
    engine::Node* leaving_ = nullptr;

    // What the match's sprites and labels are made with (the engine's frame cache and text).
    ScreenBuilder build_;

    // What the match built once and keeps all match long, owned by this layer; a frame
    // missing from the atlas may leave one of them out.
    engine::Label* bestScoreLabel_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    engine::Label* ballCountLabel_ = nullptr;
    engine::Sprite* aimGuide_ = nullptr;
    engine::Sprite* goalSensor_ = nullptr;
    engine::Sprite* goalPicture_ = nullptr;
    std::array<engine::Sprite*, 5> goalPieces_{};  // in the order GoalFrame lists them
};
