/*
 * Builds the match and puts it under the player's control. Set-up first checks the frames, then
 * resets the shared g_Data and this layer's own state, and only then creates nodes, because the
 * goal, guide and ball count are placed by that state. Nodes are handed to the layer or to a
 * parent in it, and the pointers kept are borrowed. Input and contacts are connected later, when
 * the services are attached. The banner code that opens the match can also end it, its closing
 * band then leading to the result screen.
 */
#include "match/Scene_Game.h"

#include <algorithm>
#include <string>

#include "app/AssetCatalog.h"
#include "app/DesignArea.h"
#include "app/Palette.h"
#include "app/SoundEffect.h"
#include "engine/actions/Actions.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/NodeServices.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/BlockPalette.h"
#include "match/GoalFrame.h"
#include "match/MatchConstants.h"
#include "screens/ScreenBuilder.h"
#include "state/GameData.h"
#include "state/StoredSettings.h"
#include "text/GAME_INFO_TEXT.h"
#include "text/TextId.h"

using namespace match;
using engine::Vec2;

namespace {

// Every frame the match draws. Balls, blocks and the goal are made all match long, so each
// is checked before the match starts: one missing must not give a match without them.
constexpr const char* kMatchFrames[] = {
    AssetCatalog::kFrameBackground,  AssetCatalog::kFrameBall,     AssetCatalog::kFrameBallGlow,
    AssetCatalog::kFrameBlock,       AssetCatalog::kFrameGray,     AssetCatalog::kFrameGlue,
    AssetCatalog::kFrameGoal,        AssetCatalog::kFrameGuide,    AssetCatalog::kFrameScoreBoard,
    AssetCatalog::kFrameSmallButton, AssetCatalog::kFrameIconPause};

// An invisible static box carried by a transparent untextured sprite of the box's size.
engine::Sprite* addStaticBox(engine::Node& layer, engine::Size size, Vec2 anchor, Vec2 position,
                             float restitution, uint32_t category, uint32_t collision,
                             uint32_t contactTest, int tag) {
    auto sprite = engine::Sprite::create();
    sprite->setTextureRect({0, 0, size.width, size.height});
    sprite->setAnchorPoint(anchor);
    sprite->setOpacity(0);
    auto body = engine::PhysicsBody::createBox(
        size, engine::PhysicsMaterial(kDensity, restitution, kFriction));
    // A static body stays put when a ball strikes it. The category says what the box is, the
    // collision mask what bounces off it and the contact mask what is reported.
    body->setDynamic(false);
    body->setCategoryBitmask(category);
    body->setCollisionBitmask(collision);
    body->setContactTestBitmask(contactTest);
    sprite->setPhysicsBody(std::move(body));
    sprite->setPosition(position);
    return layer.addChild(std::move(sprite), kZField, tag);
}

engine::Label* addLabel(engine::TextRasteriser& rasteriser, engine::Node& parent,
                        const std::string& text, float size, Vec2 position, int z, int tag,
                        float room = 0) {
    auto label = engine::Label::createWithSystemFont(rasteriser, text, "", size);
    label->setMaxWidth(room);
    label->setPosition(position);
    return parent.addChild(std::move(label), z, tag);
}

}  // namespace

// Reads the count that g_Data holds at this moment; init sets both afresh.
Scene_Game::Scene_Game() : ballsLeft_(g_Data.ballCount) {}

Scene_Game::~Scene_Game() = default;

std::string Scene_Game::bestScoreText(int best) {
    return g_TEXT.withNumber(text_id::kBest, best);
}

engine::Color3B Scene_Game::tintFor(int hitPoints) const {
    // Both ends are clamped: with 60 colours, 7 hit points give index 6, 75 give 59, and 0 or -2
    // give 0. An empty blockColors_ would still be read at index 0, so the colours must be filled
    // before the first call.
    const int index = std::min(hitPoints, static_cast<int>(blockColors_.size()));
    return blockColors_[static_cast<size_t>(std::max(index, 1) - 1)];
}

bool Scene_Game::init() {
    engine::Engine& engine = engine::Engine::get();
    for (const char* frame : kMatchFrames) build_.require(frame);
    if (!build_.complete()) return ScreenBuilder::giveUp();

    g_Data.bestScore = StoredSettings::highScore();
    g_Data.totalGoals = StoredSettings::totalGoals();

    g_Data.stage = 1;
    g_Data.ballItemCount = 0;
    g_Data.ballCount = 1;
    g_Data.score = 0;
    g_Data.newBestScore = false;

    // Must follow the reset of ballCount, as the constructor took whatever value was there before.
    ballsLeft_ = g_Data.ballCount;
    ballsInPlay_ = goalScored_ = gameOver_ = goalSoundPlay_ = false;
    // addGoal, the aim guide and the ball count label below read these positions, so they are set
    // before any node is made.
    kickOffX_ = kCentreX;
    goalX_ = kCentreX;

    blockColors_.assign(kBlockPalette.begin(), kBlockPalette.end());

    if (!engine.frames().addSpriteFramesWithFile(std::string(AssetCatalog::kAtlasFile)))
        return false;
    for (std::string_view sound : AssetCatalog::kSoundEffects)
        engine.audio().preload(std::string(sound));

    // Pause button.
    auto normal =
        engine::Sprite::createWithSpriteFrameName(build_.frames(), AssetCatalog::kFrameSmallButton);
    auto pressed =
        engine::Sprite::createWithSpriteFrameName(build_.frames(), AssetCatalog::kFrameSmallButton);
    if (!normal || !pressed) return false;
    pressed->setColor(Palette::kPressedTint);
    // The callback holds a bare this, which relies on the button ending up in a menu that this
    // layer owns.
    auto button = engine::MenuItemSprite::create(std::move(normal), std::move(pressed),
                                                 [this](engine::Node* s) { Callback_Pause(s); });
    button->setPosition(kPauseButtonPos);
    if (auto icon = engine::Sprite::createWithSpriteFrameName(build_.frames(),
                                                              AssetCatalog::kFrameIconPause)) {
        icon->setPosition(kPauseIconPos);
        button->addChild(std::move(icon));
    }
    auto menu = engine::Menu::create();
    menu->addItem(std::move(button));
    menu->setPosition(0, 0);
    addChild(std::move(menu), kZOverField);

    auto background =
        engine::Sprite::createWithSpriteFrameName(build_.frames(), AssetCatalog::kFrameBackground);
    if (!background) return false;
    background->setPosition(DesignArea::kCentre);
    addChild(std::move(background), kZField);

    addWalls();
    addGoal();

    blockDraw();
    createBalls();

    auto guide =
        engine::Sprite::createWithSpriteFrameName(build_.frames(), AssetCatalog::kFrameGuide);
    if (!guide) return false;
    // With the left end as anchor the guide pivots on the kick-off spot. It is built at opacity 0,
    // so no aim shows yet.
    guide->setAnchorPoint(kAnchorMiddleLeft);
    guide->setPosition(kickOffX_, kWaitingY);
    guide->setOpacity(0);
    aimGuide_ = addChild(std::move(guide), kZOverField, kTagAimGuide);

    addScoreBoard();

    ballCountLabel_ =
        addLabel(build_.text(), *this, std::to_string(g_Data.ballCount), kBallCountSize,
                 {kickOffX_, kBallCountY}, kZField, kTagBallCountLabel);
    ballCountLabel_->setColor(Palette::kBlack);

    SoundEffect::play(AssetCatalog::kSoundKickOff);
    runBanner(g_TEXT.Get_Text(text_id::kKickOff), false);

    // Reached only once the required steps above have succeeded, so an init that returned false
    // early has not come to this call.
    scheduleUpdate();
    return true;
}

void Scene_Game::onServicesAttached(engine::NodeServices& services) {
    Screen::onServicesAttached(services);
    installListeners(services.events);
}

void Scene_Game::installListeners(engine::EventDispatcher& events) {
    // Empties the whole dispatcher, other screens' listeners included, so it has to come before
    // the match adds its own.
    events.removeAll();

    auto keys = std::make_unique<engine::KeyListener>();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    events.addWithNode(std::move(keys), this);

    // Contacts and touches at fixed priority, so that touches reach the match under the pause
    // screen too; owned by the layer, so that they leave with it and may call it directly.
    auto contacts = std::make_unique<engine::ContactListener>();
    contacts->onContactBegin = [this](engine::PhysicsContact& c) { return onContactBegin(c); };
    events.addWithFixedPriority(std::move(contacts), kListenerPriority, *this);

    auto touches = std::make_unique<engine::TouchListener>();
    // A touch taken by the match still goes on to the listeners after it.
    touches->swallowTouches = false;
    touches->onTouchBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    touches->onTouchMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    touches->onTouchEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    touches->onTouchCancelled = [this](const engine::Touch& t) { onTouchCancelled(t); };
    events.addWithFixedPriority(std::move(touches), kListenerPriority, *this);
}

void Scene_Game::addWalls() {
    // With a width of 50 and an inset of 5 the left wall runs from x -45 to 5; the right one
    // starts 5 short of kFieldWidth. The contact mask of 0 means that a bounce off a wall is not
    // reported.
    for (Vec2 at : {kLeftWallPos, kRightWallPos})
        addStaticBox(*this, kSideWallSize, kAnchorBottomLeft, at, kBouncy, kCatWall, kCatBall, 0,
                     engine::Node::kNoTag);
}

void Scene_Game::addGoal() {
    const auto frame = GoalFrame::at(goalX_);
    for (size_t i = 0; i < frame.size(); ++i) {
        const GoalFrame::Piece& p = frame[i];
        // goalPieces_ keeps the order of GoalFrame, so an index means the same piece in both when
        // the goal moves.
        goalPieces_[i] = addStaticBox(*this, p.size, p.anchor, p.at, p.restitution, kCatWall,
                                      kCatBall, 0, p.tag);
        // For a goal centred at 240 the mouth begins at 240 - 65 = 175, so the left wall is scaled
        // by 175 / kFieldWidth and ends up 175 wide; the posts and the back have scale 1.
        goalPieces_[i]->setScaleX(p.scaleX);
    }

    // Collision mask 0 lets balls pass through while contacts with them are still reported. The
    // sensor covers y 613 to 658, between the top wall's lower edge at 600 and the back of the net
    // at 660, so a ball meets it before it reaches the back.
    goalSensor_ = addStaticBox(*this, kGoalSensorSize, kAnchorBottomCentre, {goalX_, kGoalSensorY},
                               kBouncy, kCatGoalSensor, 0, kCatBall, kTagGoalSensor);

    if (auto picture =
            engine::Sprite::createWithSpriteFrameName(build_.frames(), AssetCatalog::kFrameGoal)) {
        picture->setAnchorPoint(kAnchorBottomCentre);
        picture->setPosition(goalX_, kGoalPictureY);
        picture->setScale(kGoalPictureScale);
        goalPicture_ = addChild(std::move(picture), kZOverField, kTagGoalPicture);
    }
}

void Scene_Game::addScoreBoard() {
    auto board =
        engine::Sprite::createWithSpriteFrameName(build_.frames(), AssetCatalog::kFrameScoreBoard);
    // Leaves bestScoreLabel_ and scoreLabel_ null, so code that updates them has to allow for
    // that.
    if (!board) return;
    board->setAnchorPoint(kScoreBoardAnchor);
    board->setPosition(kScoreBoardPos);
    engine::Sprite* shown = addChild(std::move(board), kZField, kTagScoreBoard);
    bestScoreLabel_ =
        addLabel(build_.text(), *shown, bestScoreText(g_Data.bestScore), kBestScoreSize,
                 kBestScorePos, kZField, kTagBestScoreLabel, kScoreBoardRoom);
    bestScoreLabel_->setColor(Palette::kBlack);
    scoreLabel_ = addLabel(build_.text(), *shown, std::to_string(g_Data.score), kScoreSize,
                           kScorePos, kZField, kTagScoreLabel, kScoreBoardRoom);
    addLabel(build_.text(), *shown, g_TEXT.Get_Text(text_id::kGoalCaption), kCaptionSize,
             kCaptionPos, kZField, engine::Node::kNoTag, kScoreBoardRoom);
}

// The KICK OFF and GAME OVER banners: the text slides in to the centre, holds and slides out
// over a dark band; the GAME OVER band hands over to the result screen as it closes.
void Scene_Game::runBanner(const char* text, bool endsMatch) {
    // Starts 390 left of the centre, and the two steps of 390 bring it to the centre and then 390
    // past it. The text is gone after 0.1 + 0.1 + 0.5 + 0.1 = 0.8 seconds, the band after 0.1 +
    // 0.7 + 0.1 = 0.9.
    engine::Label* banner = addLabel(build_.text(), *this, text, kBannerSize, kBannerStart,
                                     kZBanner, engine::Node::kNoTag, kBannerRoom);
    banner->runAction(engine::Sequence::create(
        engine::DelayTime::create(kBannerWait), engine::MoveBy::create(kBannerSlide, kBannerStep),
        engine::DelayTime::create(kBannerHold), engine::MoveBy::create(kBannerSlide, kBannerStep),
        engine::RemoveSelf::create()));

    auto band = engine::Sprite::create();
    // The height is 1.1 times that of the finished label, which is why the banner is made first.
    band->setTextureRect({0, 0, kFieldWidth, kBandHeightFactor * banner->contentSize().height});
    band->setPosition(kBandPos);
    band->setOpacity(kBandOpacity);
    band->setColor(Palette::kBlack);
    band->setScaleY(kClosed);
    std::vector<std::unique_ptr<engine::FiniteTimeAction>> steps;
    steps.push_back(engine::ScaleTo::create(kBandOpen, kFullSize));
    steps.push_back(engine::DelayTime::create(kBandHold));
    steps.push_back(engine::ScaleTo::create(kBandClose, kFullSize, kClosed));
    // Comes before RemoveSelf, since removing the band ends the sequence that would make the call.
    if (endsMatch) steps.push_back(engine::CallFunc::create([this] { goToResult(); }));
    steps.push_back(engine::RemoveSelf::create());
    band->runAction(engine::Sequence::create(std::move(steps)));
    addChild(std::move(band), kZBand);
}
