#include <gtest/gtest.h>

#include <cmath>

#include "app/AssetCatalog.h"
#include "engine/assets/SpriteFrameCache.h"
#include "tests/game/assets/AssetTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

using namespace asset_tests;
using testing_support::readFile;

namespace {

// The committed atlas as the game sees it: loaded by the engine, plus its picture decoded
// for looking at pixels. Positions in the tests are design points from the frame's bottom
// left, as the screens give their child positions.
class Atlas : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = testing_support::makeTestEngine();
        ASSERT_TRUE(
            engine_->frames().addSpriteFramesWithFile(std::string(AssetCatalog::kAtlasFile)));
        std::string error;
        auto picture = engine::Image::load(assetPath("pngall.png"), &error);
        ASSERT_TRUE(picture) << error;
        picture_ = std::move(*picture);
    }

    const engine::SpriteFrame& frame(std::string_view name) {
        const engine::SpriteFrame* f = engine_->frames().spriteFrameByName(std::string(name));
        if (!f) ADD_FAILURE() << "no frame " << name;
        static const engine::SpriteFrame kNone{};
        return f ? *f : kNone;
    }

    // The pixel under a point of a frame (points from its bottom left).
    const uint8_t* at(std::string_view name, double x, double y) {
        const engine::SpriteFrame& f = frame(name);
        double scale = f.rect.size.width / f.size.width;
        int px = static_cast<int>(f.rect.minX() + x * scale);
        int py = static_cast<int>(f.rect.maxY() - y * scale);
        px = std::clamp(px, static_cast<int>(f.rect.minX()), static_cast<int>(f.rect.maxX()) - 1);
        py = std::clamp(py, static_cast<int>(f.rect.minY()), static_cast<int>(f.rect.maxY()) - 1);
        return picture_.pixel(px, py);
    }

    // The box (points from the bottom left) of the pixels at least `alpha` opaque.
    engine::Rect opaqueBox(std::string_view name, int alpha = 128) {
        const engine::SpriteFrame& f = frame(name);
        double scale = f.rect.size.width / f.size.width;
        int x0 = static_cast<int>(f.rect.minX()), y0 = static_cast<int>(f.rect.minY());
        int x1 = static_cast<int>(f.rect.maxX()), y1 = static_cast<int>(f.rect.maxY());
        int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (picture_.pixel(x, y)[3] >= alpha) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        if (maxX < minX) return {};
        return engine::Rect(static_cast<float>((minX - x0) / scale),
                            static_cast<float>((y1 - 1 - maxY) / scale),
                            static_cast<float>((maxX - minX + 1) / scale),
                            static_cast<float>((maxY - minY + 1) / scale));
    }

    double opaqueShare(std::string_view name) {
        const engine::SpriteFrame& f = frame(name);
        long opaque = 0, all = 0;
        for (int y = static_cast<int>(f.rect.minY()); y < static_cast<int>(f.rect.maxY()); ++y)
            for (int x = static_cast<int>(f.rect.minX()); x < static_cast<int>(f.rect.maxX());
                 ++x, ++all)
                if (picture_.pixel(x, y)[3] >= 128) ++opaque;
        return all ? static_cast<double>(opaque) / all : 0;
    }

    static double luminance(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

    std::unique_ptr<engine::Engine> engine_;
    engine::Image picture_;
};

TEST_F(Atlas, HoldsEveryFrameTheGameAsksForAndNothingElse) {
    for (auto name : AssetCatalog::kAtlasFrames)
        EXPECT_NE(engine_->frames().spriteFrameByName(std::string(name)), nullptr) << name;
    EXPECT_EQ(engine_->frames().frameCount(), AssetCatalog::kAtlasFrames.size());
}

// Sizes in points that the screens' layouts rely on; "about" sizes get a little slack.
TEST_F(Atlas, FramesHaveTheSizesTheLayoutsAssume) {
    struct Want {
        std::string_view name;
        float width, height, slack;
    };
    const Want wants[] = {
        {"bg.png", 480, 800, 0},
        {"block_w.png", 80, 50, 0},
        {"block_g.png", 80, 50, 0},
        {"block_c.png", 80, 50, 0},
        {"ball.png", 32, 32, 0},
        {"btn_small.png", 70, 70, 0},
        {"mark_rate(64x76).png", 64, 76, 0},
        {"btn_big.png", 280, 80, 4},
        {"btn_normal.png", 150, 80, 4},
        {"score_board.png", 106, 122, 4},
        {"btn_board.png", 64, 64, 4},
        {"btn_achive.png", 64, 64, 4},
        {"btn_in.png", 64, 64, 4},
        {"btn_out.png", 64, 64, 4},
        {"btn_share.png", 64, 64, 4},
        {"btn_moregame_s.png", 120, 64, 6},
        {"btn_moregame_b.png", 296, 80, 6},
        {"btn_close.png", 60, 60, 4},
        {"icon_ball.png", 64, 64, 4},
        {"score_board_circle.png", 180, 180, 6},
        {"eff_ball.png", 40, 40, 4},
        {"line.png", 300, 12, 60},
    };
    for (const Want& w : wants) {
        engine::Size size = frame(w.name).size;
        EXPECT_NEAR(size.width, w.width, w.slack) << w.name;
        EXPECT_NEAR(size.height, w.height, w.slack) << w.name;
    }
    // Every frame is drawn at 2 pixels per point.
    for (auto name : AssetCatalog::kAtlasFrames) {
        const engine::SpriteFrame& f = frame(name);
        EXPECT_EQ(f.rect.size.width, 2 * f.size.width) << name;
        EXPECT_EQ(f.rect.size.height, 2 * f.size.height) << name;
    }
}

// The goal picture, anchored at its bottom centre at (goalX, 600) and scaled by 0.8, has to
// span both post boxes (130-point mouth plus 50 each side) and reach the back at y 710.
TEST_F(Atlas, GoalFramesTheMouthAtItsScale) {
    engine::Size size = frame("goalpost.png").size;
    EXPECT_NEAR(size.width * 0.8, 130 + 2 * 50, 2);
    EXPECT_NEAR(size.height * 0.8, 710 - 600, 2);
    // It stands on its bottom edge and fills its width.
    engine::Rect box = opaqueBox("goalpost.png");
    EXPECT_LE(box.minY(), 1);
    EXPECT_GE(box.size.width, 0.95 * size.width);
    // The posts stand at the mouth's edges, 65 points either side of the centre in the game.
    double half = 65 / 0.8;
    EXPECT_GE(at("goalpost.png", size.width / 2 - half - 2, 40)[3], 200);
    EXPECT_GE(at("goalpost.png", size.width / 2 + half + 2, 40)[3], 200);
}

TEST_F(Atlas, BallIsAboutTwentyOneAcrossAtItsCentre) {
    for (auto name : {"ball.png", "icon_ball.png"}) {
        engine::Rect box = opaqueBox(name);
        engine::Size size = frame(name).size;
        EXPECT_NEAR(box.minX() + box.size.width / 2, size.width / 2, 0.75) << name;
        EXPECT_NEAR(box.minY() + box.size.height / 2, size.height / 2, 0.75) << name;
    }
    engine::Rect ball = opaqueBox("ball.png");
    EXPECT_NEAR(ball.size.width, 21, 1.5);
    EXPECT_NEAR(ball.size.height, 21, 1.5);
    // Black and white: both show on the ball.
    bool dark = false, light = false;
    for (double x = 8; x <= 24; x += 0.5)
        for (double y = 8; y <= 24; y += 0.5) {
            double l = luminance(at("ball.png", x, y));
            dark |= l < 60;
            light |= l > 220;
        }
    EXPECT_TRUE(dark && light);
}

// The game tints this face by hit points, and a tint multiplies: any colour in the art
// would skew every palette entry.
TEST_F(Atlas, WhiteBlockIsGreyOnlySoTheTintShowsTrue) {
    const engine::SpriteFrame& f = frame("block_w.png");
    int coloured = 0;
    for (int y = static_cast<int>(f.rect.minY()); y < static_cast<int>(f.rect.maxY()); ++y)
        for (int x = static_cast<int>(f.rect.minX()); x < static_cast<int>(f.rect.maxX()); ++x) {
            const uint8_t* p = picture_.pixel(x, y);
            if (p[3] < 128) continue;
            int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            if (spread > 6) ++coloured;
        }
    EXPECT_EQ(coloured, 0);
    EXPECT_GE(luminance(at("block_w.png", 40, 25)), 220);
}

TEST_F(Atlas, BlockFacesFillTheirCellWithASmallGap) {
    for (auto name : {"block_w.png", "block_g.png", "block_c.png"}) {
        engine::Rect box = opaqueBox(name);
        EXPECT_GE(box.size.width, 72) << name;
        EXPECT_LE(box.size.width, 80) << name;
        EXPECT_GE(box.size.height, 42) << name;
        EXPECT_GE(at(name, 40, 25)[3], 250) << name;
    }
}

// The aim guide turns about its left end, which sits on the kick-off spot.
TEST_F(Atlas, AimGuideStartsAtItsLeftEndOnItsMiddleLine) {
    engine::Size size = frame("line.png").size;
    // Its far end fades out, so faint pixels count here.
    engine::Rect box = opaqueBox("line.png", 40);
    EXPECT_LE(box.minX(), 25);
    EXPECT_GE(box.maxX(), 0.9 * size.width);
    EXPECT_NEAR(box.minY() + box.size.height / 2, size.height / 2, 1);
}

// Icons go on buttons by their centre; each must show something there.
TEST_F(Atlas, IconsAreCentredAndVisible) {
    for (auto name : {"icon_start.png", "icon_pause.png", "icon_sound.png", "icon_sound_off.png",
                      "icon_language.png", "icon_exit.png", "icon_close.png", "icon_ok.png"}) {
        engine::Rect box = opaqueBox(name);
        engine::Size size = frame(name).size;
        EXPECT_NEAR(box.minX() + box.size.width / 2, size.width / 2, 3) << name;
        EXPECT_NEAR(box.minY() + box.size.height / 2, size.height / 2, 3) << name;
        EXPECT_GE(opaqueShare(name), 0.1) << name;
        EXPECT_LE(box.size.width, size.width - 2) << name << " touches its edges";
    }
    // Sound on and off must not look the same.
    engine::Size size = frame("icon_sound.png").size;
    int differ = 0, all = 0;
    for (double x = 0.25; x < size.width; x += 0.5)
        for (double y = 0.25; y < size.height; y += 0.5, ++all)
            if (std::abs(at("icon_sound.png", x, y)[3] - at("icon_sound_off.png", x, y)[3]) > 64)
                ++differ;
    EXPECT_GT(differ, all / 20);
}

// Labels the screens put on frames have to read: black text on light, white text on dark.
TEST_F(Atlas, LabelsLandOnBackgroundsTheyReadOn) {
    struct Spot {
        std::string_view name;
        double x, y;
        bool light;  // the label there is black
    };
    const Spot spots[] = {
        {"score_board.png", 53, 100, true},       {"score_board.png", 53, 53, false},
        {"score_board.png", 53, 20, false},       {"score_board_circle.png", 90, 90, true},
        {"score_board_circle.png", 90, 40, true}, {"btn_big.png", 200, 40, false},
        {"btn_big.png", 140, 40, false},
    };
    for (const Spot& s : spots) {
        const uint8_t* p = at(s.name, s.x, s.y);
        EXPECT_GE(p[3], 200) << s.name << " at " << s.x << "," << s.y;
        if (s.light)
            EXPECT_GE(luminance(p), 190) << s.name << " at " << s.x << "," << s.y;
        else
            EXPECT_LE(luminance(p), 130) << s.name << " at " << s.x << "," << s.y;
    }
}

TEST_F(Atlas, EveryButtonAndMarkShowsSomething) {
    for (auto name : {"btn_small.png", "btn_big.png", "btn_normal.png", "btn_close.png",
                      "btn_share.png", "btn_board.png", "btn_achive.png", "btn_in.png",
                      "btn_out.png", "btn_moregame_s.png", "btn_moregame_b.png",
                      "mark_rate(64x76).png", "score_board.png", "score_board_circle.png"}) {
        EXPECT_GE(opaqueShare(name), 0.25) << name;
        // Buttons are pressed by their centre, which must be part of the picture.
        engine::Size size = frame(name).size;
        EXPECT_GE(at(name, size.width / 2, size.height / 2)[3], 128) << name;
    }
    EXPECT_EQ(opaqueShare("bg.png"), 1);
    // The item's glow is brightest at its centre, where the item sits, and fades out.
    engine::Size glow = frame("eff_ball.png").size;
    EXPECT_GE(at("eff_ball.png", glow.width / 2, glow.height / 2)[3], 240);
    EXPECT_LE(at("eff_ball.png", 1, 1)[3], 8);
}

// Frames are at least 2 pixels apart and the gap is clear, so that filtering never pulls a
// neighbour's colour into a sprite's edge.
TEST_F(Atlas, FramesKeepClearPaddingAndDoNotOverlap) {
    auto rects = frameRects(readFile(assetPath(AssetCatalog::kAtlasFile)));
    ASSERT_EQ(rects.size(), AssetCatalog::kAtlasFrames.size());
    for (auto a = rects.begin(); a != rects.end(); ++a)
        for (auto b = std::next(a); b != rects.end(); ++b) {
            const engine::Rect &p = a->second, &q = b->second;
            bool apart = p.maxX() + 2 <= q.minX() || q.maxX() + 2 <= p.minX() ||
                         p.maxY() + 2 <= q.minY() || q.maxY() + 2 <= p.minY();
            EXPECT_TRUE(apart) << a->first << " and " << b->first;
        }
    for (const auto& [name, r] : rects) {
        int x0 = static_cast<int>(r.minX()) - 2, x1 = static_cast<int>(r.maxX()) + 2;
        int y0 = static_cast<int>(r.minY()) - 2, y1 = static_cast<int>(r.maxY()) + 2;
        int dirty = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                bool inside = x >= r.minX() && x < r.maxX() && y >= r.minY() && y < r.maxY();
                if (inside || x < 0 || y < 0 || x >= picture_.width || y >= picture_.height)
                    continue;
                if (picture_.pixel(x, y)[3] != 0) ++dirty;
            }
        EXPECT_EQ(dirty, 0) << name;
    }
}

// The exact shape of the property list, which loaders of this format expect.
TEST(AtlasPropertyList, FollowsTheAtlasFormat) {
    std::string error;
    auto root = engine::PlistReader::parse(readFile(assetPath(AssetCatalog::kAtlasFile)), &error);
    ASSERT_TRUE(root) << error;
    ASSERT_EQ(root->entries.size(), 2u);
    EXPECT_EQ(root->entries[0].first, "frames");
    EXPECT_EQ(root->entries[1].first, "metadata");

    const engine::PlistValue& frames = root->entries[0].second;
    std::vector<std::string> names;
    for (const auto& [name, f] : frames.entries) {
        names.push_back(name);
        std::vector<std::string> keys;
        for (const auto& e : f.entries) keys.push_back(e.first);
        EXPECT_EQ(keys, (std::vector<std::string>{"frame", "offset", "rotated", "sourceColorRect",
                                                  "sourceSize"}))
            << name;
        const engine::PlistValue* rotated = f.find("rotated");
        ASSERT_NE(rotated, nullptr);
        EXPECT_EQ(rotated->type, engine::PlistValue::Type::Boolean);
        EXPECT_FALSE(rotated->boolean);
        EXPECT_EQ(f.find("offset")->text, "{0,0}");
        float x, y, w, h, sw, sh;
        ASSERT_EQ(std::sscanf(f.find("frame")->text.c_str(), "{{%f,%f},{%f,%f}}", &x, &y, &w, &h),
                  4);
        ASSERT_EQ(std::sscanf(f.find("sourceSize")->text.c_str(), "{%f,%f}", &sw, &sh), 2);
        EXPECT_EQ(sw, w);
        EXPECT_EQ(sh, h);
        EXPECT_EQ(f.find("sourceColorRect")->text, "{{0,0}," + f.find("sourceSize")->text + "}");
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    const engine::PlistValue& meta = root->entries[1].second;
    std::vector<std::string> keys;
    for (const auto& e : meta.entries) keys.push_back(e.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"format", "scale", "size", "textureFileName"}));
    EXPECT_EQ(meta.find("format")->integer, 2);
    EXPECT_EQ(meta.find("scale")->type, engine::PlistValue::Type::Real);
    EXPECT_EQ(meta.find("scale")->real, 2);
    EXPECT_EQ(meta.find("textureFileName")->text, "pngall.png");
    std::string header = readFile(assetPath(AssetCatalog::kAtlasFile)).substr(0, 160);
    EXPECT_EQ(header.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist", 0), 0u);
}

TEST(SplashImage, LoadsAsAStandAloneImageOfTheDesignSize) {
    auto engine = testing_support::makeTestEngine();
    const engine::SpriteFrame* splash =
        engine->frames().imageFrame(std::string(AssetCatalog::kSplashImage));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->size, engine::Size(480, 800));
}

}  // namespace
