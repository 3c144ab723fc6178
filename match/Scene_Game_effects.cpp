// Short-lived decorations: the goal banner, "+1", particle bursts and ghost balls.
#include "app/AssetCatalog.h"
#include "app/Palette.h"
#include "app/SoundEffect.h"
#include "engine/actions/Actions.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/director/Engine.h"
#include "match/MatchConstants.h"
#include "match/Scene_Game.h"
#include "text/GAME_INFO_TEXT.h"
#include "text/TextId.h"

using namespace match;
using engine::Vec2;

// Puts short-lived nodes on the match layer: goal banner, "+1" label, particle bursts and ghost
// balls. A method builds a node, gives it its actions while it still owns it, then hands it to the
// layer with addChild. The nodes end with RemoveSelf, except the ghost of fCreateGhostDownBall,
// which waits under kTagGhostBall until ballReset gathers it in. The one state kept here is
// goalSoundPlay_, raised by a goal and lowered by a timer on the scene; while it is up,
// ballVsBlock plays no hit sounds.
void Scene_Game::fCreateGoalEff() {
    SoundEffect::play(AssetCatalog::kSoundCrowdGoal);
    goalSoundPlay_ = true;
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kGoalSoundWindow),
                                 engine::CallFunc::create([this] { setGoalSoundPlaytoFalse(); })));

    auto banner = engine::Label::createWithSystemFont(
        build_.text(), g_TEXT.Get_Text(text_id::kGoal), "", kGoalBannerSize);
    banner->setMaxWidth(kBannerRoom);
    banner->setPosition(kGoalBannerStart);
    // Taken after the width limit and before addChild, which moves the label out of this pointer.
    // The height is needed further down to size the band.
    const float bannerHeight = banner->contentSize().height;
    // The same step is used twice, so the banner slides in, stands for the hold, and leaves in the
    // direction it was already going.
    banner->runAction(engine::Sequence::create(
        engine::DelayTime::create(kGoalBannerWait),
        engine::MoveBy::create(kGoalBannerSlide, kGoalBannerStep),
        engine::DelayTime::create(kGoalBannerHold),
        engine::MoveBy::create(kGoalBannerSlide, kGoalBannerStep), engine::RemoveSelf::create()));
    addChild(std::move(banner), kZBanner);

    auto subLine = engine::Label::createWithSystemFont(
        build_.text(), g_TEXT.Get_Text(text_id::kTitleOneLine), "", kGoalSubLineSize);
    subLine->setMaxWidth(kBannerRoom);
    subLine->setPosition(kGoalSubLinePos);
    const float subLineHeight = subLine->contentSize().height;
    // The scale is set before the wait, so the line stays closed until the delay has run and then
    // grows from there.
    subLine->setScale(kClosed);
    subLine->runAction(engine::Sequence::create(
        engine::DelayTime::create(kGoalSubLineWait),
        engine::ScaleTo::create(kGoalSubLineGrow, kFullSize),
        engine::DelayTime::create(kGoalSubLineHold), engine::RemoveSelf::create()));
    addChild(std::move(subLine), kZBanner);

    // A sprite without a picture, sized by its texture rectangle: as wide as the field and as high
    // as both texts together times a factor.
    auto band = engine::Sprite::create();
    band->setTextureRect({0, 0, kFieldWidth,
                          static_cast<float>((static_cast<double>(bannerHeight) + subLineHeight) *
                                             kGoalBandHeightFactor)});
    band->setPosition(kGoalBandPos);
    band->setColor(Palette::kBlack);
    band->setOpacity(kBandOpacity);
    // The band is closed in height alone, so it opens and shuts like a slit at full width. The
    // closing ScaleTo therefore takes separate x and y values.
    band->setScaleY(kClosed);
    band->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kGoalBandOpen, kFullSize), engine::DelayTime::create(kGoalBandHold),
        engine::ScaleTo::create(kGoalBandClose, kFullSize, kClosed), engine::RemoveSelf::create()));
    addChild(std::move(band), kZBand);
}

void Scene_Game::setGoalSoundPlaytoFalse() {
    goalSoundPlay_ = false;
}

// Reads the position of the given node, so callers run this before they remove the item. The label
// hangs on the layer and not on the item, and so outlives it.
void Scene_Game::fCreatePlusOneEff(engine::Node* at) {
    auto label = engine::Label::createWithSystemFont(build_.text(), "+1", "", kPlusOneSize);
    label->setColor(Palette::kBlack);
    label->setPosition(at->position());
    label->runAction(engine::Sequence::create(engine::MoveBy::create(kPlusOneTime, kPlusOneRise),
                                              engine::RemoveSelf::create()));
    addChild(std::move(label), kZBanner);
}

void Scene_Game::fCreateBurst(engine::Node* at, int particles, float side, int spread,
                              double time) {
    // Particles draw from the engine's generator, not from the lrand48 sequence behind the boards,
    // so the number of bursts does not change which board comes next.
    engine::Random& random = engine::Engine::get().random();
    const Vec2 from = at->position();
    // Chips of a breaking block, sparks off a gray one: pictures of the square's size.
    const char* frame =
        side >= kBigBurst.side ? AssetCatalog::kFrameChip : AssetCatalog::kFrameSpark;
    for (int i = 0; i < particles; ++i) {
        auto square = engine::Sprite::createWithSpriteFrameName(build_.frames(), frame);
        // Without the picture a plain square of the given side stands in. When the picture is
        // found, side has merely chosen it and does not scale it.
        if (!square) {
            square = engine::Sprite::create();
            square->setTextureRect({0, 0, side, side});
        }
        square->setPosition(from);
        // Each axis is drawn on its own, so the targets fill a square around the start, not a
        // circle: a spread of 50 puts them up to 50 away in x and up to 50 in y.
        const int rx = random.integer(-spread, spread);
        const int ry = random.integer(-spread, spread);
        const Vec2 target = from + Vec2{static_cast<float>(rx), static_cast<float>(ry)};
        // Two actions run side by side for the same time: the eased flight and the fade. The
        // square removes itself as it arrives, by then fully faded.
        square->runAction(
            engine::EaseOut::create(engine::MoveTo::create(time, target), kParticleEaseRate));
        square->runAction(
            engine::Sequence::create(engine::FadeOut::create(time), engine::RemoveSelf::create()));
        addChild(std::move(square), kZField);
    }
}

void Scene_Game::fCreateBlockParticle(engine::Node* at) {
    fCreateBurst(at, kBigBurst.particles, kBigBurst.side, kBigBurst.spread, kBigBurst.time);
}

// ballVsBlock passes the ball here, not the gray block, so the sparks start where the ball is.
void Scene_Game::fCreateBlockParticleSml(engine::Node* at) {
    fCreateBurst(at, kSmallBurst.particles, kSmallBurst.side, kSmallBurst.spread, kSmallBurst.time);
}

// The ghost drops straight down to the height of the waiting balls and stays there, as its action
// has no RemoveSelf. Its tag lets ballReset find it, slide it to the kick-off point and remove it.
void Scene_Game::fCreateGhostDownBall(Vec2 from) {
    auto ghost =
        engine::Sprite::createWithSpriteFrameName(build_.frames(), AssetCatalog::kFrameBall);
    if (!ghost) return;
    ghost->setPosition(from);
    ghost->setOpacity(kGhostOpacity);
    ghost->runAction(engine::MoveTo::create(kGhostDropTime, {from.x, kWaitingY}));
    addChild(std::move(ghost), kZField, kTagGhostBall);
}

// The target comes first and the start second; both are Vec2, so swapped arguments would still
// compile. This ghost glides from the ball into the glue block and removes itself, so it needs no
// tag for ballReset.
void Scene_Game::fCreateGhostStickeyDownBall(Vec2 to, Vec2 from) {
    auto ghost =
        engine::Sprite::createWithSpriteFrameName(build_.frames(), AssetCatalog::kFrameBall);
    if (!ghost) return;
    ghost->setPosition(from);
    ghost->setOpacity(kGhostOpacity);
    ghost->runAction(engine::Sequence::create(engine::MoveTo::create(kGhostGlueTime, to),
                                              engine::RemoveSelf::create()));
    addChild(std::move(ghost), kZField);
}
