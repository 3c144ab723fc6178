/*
 * Pins down the state of a match before the first shot: globals, goal frame, walls, ball, labels,
 * board and opening banner, then the make-up of single blocks, items and balls. Most tests let the
 * fixture start the match; those that need other globals or stored values beforehand construct it
 * unstarted, change them and call startMatch, which also steps one frame. Positions are in a field
 * 480 wide, so 240 is the centre. The global g_Data is shared between tests and outlives each
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Menu.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using namespace match;

namespace {

TEST(MatchSetUp, ANewMatchShowsTheCentredGoalTheFirstBallAndTheStageOneBoard) {
    // Left unstarted so that stored records and leftovers of an earlier match can be planted
    // first. Starting must load the two records, 42 and 9, from the store, and reset the score,
    // stage, ball count and best-score flag instead of carrying them over.
    MatchFixture m(7, false);
    m.store().setInt("QBHighScore", 42);
    m.store().setInt("ACHtotGoal", 9);
    g_Data.score = 5;
    g_Data.stage = 8;
    g_Data.ballCount = 4;
    g_Data.newBestScore = true;
    m.startMatch();

    EXPECT_EQ(g_Data.bestScore, 42);
    EXPECT_EQ(g_Data.totalGoals, 9);
    EXPECT_EQ(g_Data.score, 0);
    EXPECT_EQ(g_Data.stage, 1);
    EXPECT_EQ(g_Data.ballCount, 1);
    EXPECT_FALSE(g_Data.newBestScore);
    EXPECT_EQ(m.game->goalX(), 240);
    EXPECT_EQ(m.game->kickOffX(), 240);
    EXPECT_EQ(m.game->ballsLeft(), 1);
    EXPECT_FALSE(m.game->ballsInPlay() || m.game->goalScored() || m.game->gameOver());

    // The goal frame: each piece's box, in field coordinates, after its scale.
    struct Piece {
        int tag;
        float left, bottom, right, top;
        float restitution;
    };
    // The mouth is 130 wide around goalX: 240 - 65 = 175 and 240 + 65 = 305. What remains on
    // either side, 175, is the width of each top wall. The sensor ends at 658, just short of the
    // goal back at 660, and starts at 613, above the lower edge of the posts.
    const Piece pieces[] = {
        {kTagTopWallLeft, 0, 600, 175, 650, 1},    {kTagTopWallRight, 305, 600, 480, 650, 1},
        {kTagLeftPost, 125, 605, 175, 665, 0.1f},  {kTagGoalBack, 175, 660, 305, 710, 0.1f},
        {kTagRightPost, 305, 605, 355, 665, 0.1f}, {kTagGoalSensor, 175, 613, 305, 658, 1},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.tag);
        engine::Node* n = m.node(p.tag);
        ASSERT_NE(n, nullptr);
        engine::Rect box = n->boundingBox();
        EXPECT_NEAR(box.origin.x, p.left, 1e-3);
        EXPECT_NEAR(box.origin.y, p.bottom, 1e-3);
        EXPECT_NEAR(box.origin.x + box.size.width, p.right, 1e-3);
        EXPECT_NEAR(box.origin.y + box.size.height, p.top, 1e-3);
        // These nodes exist for their bodies only; what the player sees is the separate goal
        // picture checked further down.
        EXPECT_EQ(n->opacity(), 0);
        auto* body = MatchFixture::body(n);
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isDynamic());
        EXPECT_FLOAT_EQ(body->material().restitution, p.restitution);
        EXPECT_EQ(body->material().friction, 0);
        // Masks are bit sets. The sensor collides with nothing (0) but asks for contact reports
        // from category 4, so a ball can enter the goal and be noticed. The other pieces do the
        // reverse: they stop category 4 and ask for no report.
        const bool sensor = p.tag == kTagGoalSensor;
        EXPECT_EQ(body->categoryBitmask(), sensor ? 8u : 1u);
        EXPECT_EQ(body->collisionBitmask(), sensor ? 0u : 4u);
        EXPECT_EQ(body->contactTestBitmask(), sensor ? 4u : 0u);
    }
    // The walls are fitted to the goal by scaling a 480-wide node, here to about 0.365, which is
    // why the boxes above are measured after scaling.
    EXPECT_NEAR(m.node(kTagTopWallLeft)->scaleX(), 175.f / 480, 1e-6);
    EXPECT_NEAR(m.node(kTagTopWallRight)->scaleX(), 175.f / 480, 1e-6);
    engine::Node* goal = m.node(kTagGoalPicture);
    EXPECT_EQ(goal->position(), engine::Vec2(240, 600));
    EXPECT_FLOAT_EQ(goal->scaleX(), 0.8f);
    EXPECT_EQ(goal->localZOrder(), 1);

    // The side walls, untagged: 50 x 700 boxes beside the field.
    int walls = 0;
    for (engine::Node* n : m.game->children()) {
        // With no tag to look them up by, the side walls are recognised as the untagged children
        // that have a body; this skips untagged nodes without one, such as labels.
        if (n->tag() != engine::Node::kNoTag || !MatchFixture::body(n)) continue;
        ++walls;
        EXPECT_EQ(n->contentSize(), engine::Size(50, 700));
        EXPECT_TRUE(n->position() == engine::Vec2(-45, 100) ||
                    n->position() == engine::Vec2(475, 100));
    }
    EXPECT_EQ(walls, 2);

    auto balls = m.balls();
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0]->position(), engine::Vec2(240, 141));
    EXPECT_FALSE(balls[0]->isActive());
    EXPECT_EQ(balls[0]->opacity(), 255);
    auto* ballBody = MatchFixture::body(balls[0]);
    EXPECT_TRUE(ballBody->isDynamic());
    // With gravity off and no velocity the dynamic ball rests at the kick-off spot until a shot
    // moves it.
    EXPECT_FALSE(ballBody->isGravityEnabled());
    EXPECT_EQ(ballBody->velocity(), engine::Vec2());

    engine::Node* count = m.node(kTagBallCountLabel);
    EXPECT_EQ(m.labelText(count), "1");
    EXPECT_EQ(count->position(), engine::Vec2(240, 100));
    EXPECT_EQ(count->color(), engine::Color3B::black());

    engine::Node* board = m.node(kTagScoreBoard);
    EXPECT_EQ(board->position(), engine::Vec2(470, 10));
    EXPECT_EQ(m.labelText(board->getChildByTag(kTagBestScoreLabel)), "BEST: 42");
    EXPECT_EQ(m.labelText(board->getChildByTag(kTagScoreLabel)), "0");

    engine::Node* guide = m.node(kTagAimGuide);
    EXPECT_EQ(guide->position(), engine::Vec2(240, 141));
    EXPECT_EQ(guide->opacity(), 0);
    // Anchored at the middle of its left edge and placed on the ball, the guide keeps that end on
    // the ball however it is turned or stretched.
    EXPECT_EQ(guide->anchorPoint(), engine::Vec2(0, 0.5f));

    // The stage-1 board: four one-hit blocks and one item.
    EXPECT_EQ(m.blocks().size(), 4u);
    for (BlockSprite* b : m.blocks()) EXPECT_EQ(b->getHP(), 1);
    EXPECT_EQ(m.items().size(), 1u);
    // The counter is kept apart from the nodes, so it has to agree with the number of items found
    // on the field.
    EXPECT_EQ(g_Data.ballItemCount, 1);

    // The pause button, in a menu at (0, 0) over the field.
    int menus = 0;
    for (engine::Node* n : m.game->children())
        if (auto* menu = dynamic_cast<engine::Menu*>(n)) {
            ++menus;
            EXPECT_EQ(menu->localZOrder(), 1);
            ASSERT_EQ(menu->childCount(), 1u);
            EXPECT_EQ(menu->children()[0]->position(), engine::Vec2(50, 50));
        }
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(m.soundCount("s_kickoff.wav"), 1);
}

// The KICK OFF banner slides in to the centre, holds and slides out, gone by 0.8 s; its band
// closes behind it by 0.9 s.
TEST(MatchSetUp, TheKickOffBannerPassesThroughTheCentreWithinPointEightSeconds) {
    MatchFixture m;
    // Looked up afresh on each call, because the node is removed when its action ends and a kept
    // pointer would dangle. The layer is compared first, then the text, since other labels may
    // share the screen.
    auto banner = [&]() -> engine::Node* {
        for (engine::Node* n : m.game->children())
            if (n->localZOrder() == kZBanner && m.labelText(n) == "KICK OFF !!") return n;
        return nullptr;
    };
    auto band = [&]() -> engine::Node* {
        for (engine::Node* n : m.game->children())
            if (n->localZOrder() == kZBand) return n;
        return nullptr;
    };
    ASSERT_NE(banner(), nullptr);
    ASSERT_NE(band(), nullptr);
    EXPECT_NEAR(band()->contentSize().height, 1.1f * banner()->contentSize().height, 1e-3);
    bool centred = false;
    // Runs 47 steps and remembers whether the banner was at the centre in one of them, as it stays
    // there only for part of the time. With the single step below that makes 48, or 0.8 s at sixty
    // frames a second.
    for (int f = 1; f < 48; ++f) {
        m.step();
        if (banner() && std::fabs(banner()->position().x - 240) < 1e-3) centred = true;
    }
    EXPECT_TRUE(centred);
    m.step(1);  // 0.8 s after the start
    EXPECT_EQ(banner(), nullptr);
    ASSERT_NE(band(), nullptr);  // the band closes a tenth later
    // Six more frames are the remaining tenth of a second.
    m.step(6);
    EXPECT_EQ(band(), nullptr);
}

// With sound off the banner still runs, silently.
TEST(MatchSetUp, SoundOffSilencesTheKickOffWhistle) {
    MatchFixture m(7, false);
    // Has to come between construction and start: the fixture's constructor turns sound on, and
    // the whistle belongs to the start of the match.
    g_Data.soundOn = false;
    m.startMatch();
    EXPECT_EQ(m.soundCount("s_kickoff.wav"), 0);
    // Put back because the global stays as it is for the next test in the process.
    g_Data.soundOn = true;
}

// A field object's parts and body, as placed by the board builder.
TEST(MatchSetUp, FieldObjectsCarryTheirPicturesLabelsAndBodies) {
    MatchFixture m;
    m.clearField();
    struct Case {
        int hitPoints;
        const char* frame;
        bool label;
        int tag;
        unsigned collision;
    };
    // A positive number is a count and gets a label; the negative ones select a kind and get none.
    // The item, -1, has collision mask 0, so a ball passes through it, yet like the blocks it
    // still asks for contact with category 4.
    const Case cases[] = {
        {3, "block_w.png", true, kTagBlock, 4},
        {-2, "block_g.png", false, kTagBlock, 4},
        {-3, "block_c.png", false, kTagBlock, 4},
        {-1, "item_ball.png", false, kTagBallItem, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitPoints);
        // Column 0, row 0 works out as x = 0 * 80 + 40 and y = 555 - 0 * 50, the (40, 555)
        // expected below.
        BlockSprite* b = m.place(c.hitPoints, 0, 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->tag(), c.tag);
        EXPECT_EQ(b->getHP(), c.hitPoints);
        EXPECT_EQ(b->frameName(), c.frame);
        EXPECT_EQ(b->position(), engine::Vec2(40, 555));
        auto* body = MatchFixture::body(b);
        EXPECT_FALSE(body->isDynamic());
        EXPECT_EQ(body->categoryBitmask(), 2u);
        EXPECT_EQ(body->collisionBitmask(), c.collision);
        EXPECT_EQ(body->contactTestBitmask(), 4u);
        EXPECT_EQ(body->shape()->type(), c.hitPoints == -1 ? engine::PhysicsShape::Type::Circle
                                                           : engine::PhysicsShape::Type::Box);
        if (c.hitPoints == -1) {
            EXPECT_EQ(body->shape()->radius(), 12);
            EXPECT_EQ(b->face(), nullptr);
            EXPECT_EQ(b->label(), nullptr);
            ASSERT_EQ(b->childCount(), 1u);  // the glow, behind
            EXPECT_EQ(b->children()[0]->localZOrder(), -1);
            EXPECT_EQ(b->children()[0]->opacity(), 64);
        } else {
            EXPECT_EQ(b->opacity(), 0);  // the face shows, not the block
            engine::Node* face = b->getChildByTag(kTagBlockFace);
            ASSERT_NE(face, nullptr);
            // Half of the 80 by 50 grid spacing, in the block's own coordinates.
            EXPECT_EQ(face->position(), engine::Vec2(40, 25));
            EXPECT_EQ(b->getChildByTag(kTagBlockLabel) != nullptr, c.label);
            // What the match reaches them by is what the dumps name by tag.
            EXPECT_EQ(b->face(), face);
            EXPECT_EQ(b->label(), b->getChildByTag(kTagBlockLabel));
            if (c.label) {
                EXPECT_EQ(m.labelText(b->getChildByTag(kTagBlockLabel)), "3");
            }
        }
        // The next case uses the same cell, so this one is emptied first.
        b->removeFromParent();
    }
}

TEST(BlockAndBallSprites, FreshObjectsAndTheHitPointLabel) {
    // Needed here for its engine's sprite frames and text; the sprites below are created directly
    // and never placed on the field.
    MatchFixture m;
    auto block = BlockSprite::createBS(m.engine().frames(), m.engine().text());
    EXPECT_EQ(block->getHP(), 0);
    // Zero already counts as a number to show, so it is written to the label, unlike the negative
    // kinds.
    block->setHP(0);
    EXPECT_EQ(m.labelText(block->getChildByTag(kTagBlockLabel)), "0");
    block->setHP(7);
    block->setHP(-2);  // a kind, not a count: the label keeps its text
    EXPECT_EQ(m.labelText(block->getChildByTag(kTagBlockLabel)), "7");
    EXPECT_EQ(block->getHP(), -2);
    EXPECT_FALSE(BallSprite::createBall(m.engine().frames())->isActive());
    // A bare item has no children; the glow found on a placed one is added when it is put on the
    // field.
    EXPECT_EQ(BlockSprite::createBallBS(m.engine().frames())->childCount(), 0u);
}

}  // namespace
