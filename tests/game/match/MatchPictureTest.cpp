#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Image.h"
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
    picture(m, "stage-12");
}

TEST(MatchPicture, VolleyInFlight) {
    MatchFixture m;
    m.setBallCount(6);
    m.shoot(100, 400);
    m.step(40);
    picture(m, "volley");
}

TEST(MatchPicture, GoalBanner) {
    MatchFixture g;
    g.clearField();
    g.shoot(240, 400);
    for (int i = 0; i < 200 && !g.game->goalScored(); ++i) g.step();
    g.step(20);
    picture(g, "goal-banner");
}

}  // namespace
