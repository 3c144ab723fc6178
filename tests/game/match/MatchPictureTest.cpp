#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/Image.h"
#include "engine/core/Renderer.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using namespace match;

namespace {

// Draws the frame and keeps the picture; with QZ_MATCH_SHOTS set, also as a PNG there.
engine::Image picture(MatchFixture& m, const std::string& name) {
    m.engine().stepFrame(true);
    engine::Image image = m.engine().renderer().readPixels();
    if (const char* dir = std::getenv("QZ_MATCH_SHOTS")) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(image.savePng(std::string(dir) + "/" + name + ".png"));
    }
    return image;
}

// The colour at a design point (origin bottom left) of a 480 x 800 picture.
engine::Color3B at(const engine::Image& image, float x, float y) {
    const uint8_t* p = image.pixel(static_cast<int>(x), 799 - static_cast<int>(y));
    return {p[0], p[1], p[2]};
}

TEST(MatchPicture, FreshMatch) {
    MatchFixture m;
    m.step(60);
    engine::Image image = picture(m, "fresh-match");
    for (BlockSprite* b : m.blocks()) {
        // A one-hit block's face shows the first palette colour at its centre, above the label.
        engine::Color3B c = at(image, b->position().x - 30, b->position().y);
        EXPECT_NEAR(c.r, 190, 40);
    }
}

TEST(MatchPicture, StageTwelveGrayAndGlue) {
    MatchFixture m;
    g_Data.stage = 12;
    m.game->blockDraw();
    m.step(30);
    engine::Image image = picture(m, "stage-12");
    int grays = 0;
    for (BlockSprite* b : m.blocks()) {
        if (b->getHP() != -2) continue;
        ++grays;
        // Stone: no colour stands out, unlike the pitch and the tinted blocks.
        engine::Color3B c = at(image, b->position().x - 25, b->position().y + 8);
        EXPECT_LT(std::abs(c.r - c.g) + std::abs(c.g - c.b), 40);
    }
    EXPECT_EQ(grays, 1);
}

TEST(MatchPicture, VolleyInFlight) {
    MatchFixture m;
    m.setBallCount(6);
    m.shoot(100, 400);
    m.step(40);
    engine::Image image = picture(m, "volley");
    int shown = 0;
    for (BallSprite* b : m.balls()) {
        // The ball's white patches against the green pitch, somewhere on its disc.
        bool white = false;
        for (int dx = -6; dx <= 6; dx += 2)
            for (int dy = -6; dy <= 6; dy += 2) {
                engine::Color3B c = at(image, b->position().x + dx, b->position().y + dy);
                white |= c.r > 200 && c.g > 200 && c.b > 200;
            }
        shown += white;
    }
    EXPECT_EQ(shown, 6);
}

TEST(MatchPicture, GoalBanner) {
    MatchFixture g;
    g.clearField();
    g.step(60);  // the KICK OFF band has gone
    g.shoot(240, 400);
    for (int i = 0; i < 200 && !g.game->goalScored(); ++i) g.step();
    const engine::Image before = picture(g, "before-goal");
    g.step(20);
    const engine::Image image = picture(g, "goal-banner");
    // The dark band over the pitch, and the banner's white letters across the centre.
    engine::Color3B was = at(before, 20, 420), now = at(image, 20, 420);
    EXPECT_LT(now.g, was.g);
    int white = 0;
    for (int x = 40; x < 440; ++x) {
        engine::Color3B c = at(image, x, 400);
        white += c.r > 230 && c.g > 230 && c.b > 230;
    }
    EXPECT_GT(white, 40);
}

}  // namespace
