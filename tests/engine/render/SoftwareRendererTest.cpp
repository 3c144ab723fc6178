#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "engine/platform/headless/SoftwareRenderer.h"
#include "tests/engine/render/PixelProbe.h"

using namespace engine;
using render_test::at;
using render_test::near;
using render_test::Px;

namespace {

std::array<Vec2, 4> box(float x, float y, float w, float h) {
    return {Vec2{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// 4 × 4 pixels: red top left, green top right, blue bottom left, white bottom right (each a
// 2 × 2 block), fully opaque.
Image quadrants() {
    Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = img.pixel(x, y);
            bool right = x >= 2, bottom = y >= 2;
            p[0] = (!bottom && !right) || (bottom && right) ? 255 : 0;
            p[1] = (!bottom && right) || (bottom && right) ? 255 : 0;
            p[2] = bottom ? 255 : 0;
            p[3] = 255;
        }
    return img;
}

}  // namespace

TEST(SoftwareRenderer, AnUntexturedQuadCoversExactlyItsPixels) {
    SoftwareRenderer r(480, 800);
    r.beginFrame({0, 0, 0, 255});
    // Design (100, 200)-(140, 260) is columns 100..139 and rows 540..599 (y flips).
    r.drawQuad(nullptr, box(100, 200, 40, 60), {}, {255, 128, 0, 255});
    r.endFrame();
    Image img = r.readPixels();
    Px orange{255, 128, 0, 255}, black{0, 0, 0, 255};
    struct Case {
        int x, y;
        Px want;
    } cases[] = {{100, 540, orange}, {139, 599, orange}, {120, 570, orange}, {99, 570, black},
                 {140, 570, black},  {120, 539, black},  {120, 600, black}};
    for (const Case& c : cases)
        EXPECT_TRUE(near(at(img, c.x, c.y), c.want, 0)) << "pixel " << c.x << "," << c.y;
}

TEST(SoftwareRenderer, TextureKeepsItsOrientationAndIsMultipliedByTheTint) {
    SoftwareRenderer r(480, 800);
    auto tex = r.createTexture(quadrants());
    r.beginFrame({0, 0, 0, 255});
    // 1:1 at whole pixels: design (10, 10)-(14, 14) is columns 10..13, rows 786..789.
    r.drawQuad(tex.get(), box(10, 10, 4, 4), {0, 0, 4, 4}, {255, 255, 255, 255});
    r.drawQuad(tex.get(), box(20, 10, 4, 4), {0, 0, 4, 4}, {255, 128, 0, 255});
    Image img = r.readPixels();
    struct Case {
        int x, y;
        Px want;
    } cases[] = {
        {10, 786, {255, 0, 0, 255}},     {13, 786, {0, 255, 0, 255}},   {10, 789, {0, 0, 255, 255}},
        {13, 789, {255, 255, 255, 255}}, {20, 786, {255, 0, 0, 255}},   {23, 786, {0, 128, 0, 255}},
        {20, 789, {0, 0, 0, 255}},       {23, 789, {255, 128, 0, 255}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(at(img, c.x, c.y), c.want)) << "pixel " << c.x << "," << c.y;
}

TEST(SoftwareRenderer, ASubRectangleStretchedLargeTakesNothingFromItsNeighbours) {
    SoftwareRenderer r(480, 800);
    auto tex = r.createTexture(quadrants());
    r.beginFrame({0, 0, 0, 255});
    // The green block alone, magnified 20 times: bilinear sampling must stay inside it.
    r.drawQuad(tex.get(), box(100, 100, 40, 40), {2, 0, 2, 2}, {255, 255, 255, 255});
    Image img = r.readPixels();
    for (int y = 660; y < 700; ++y)
        for (int x = 100; x < 140; ++x)
            ASSERT_TRUE(near(at(img, x, y), {0, 255, 0, 255})) << "pixel " << x << "," << y;
}

TEST(SoftwareRenderer, TranslucentQuadsBlendSourceOverAndTouchingQuadsDoNotOverlap) {
    SoftwareRenderer r(480, 800);
    r.beginFrame({0, 0, 255, 255});
    // Two half-transparent quads meet at x = 10.5, which passes through pixel centres of
    // column 10: each pixel there must be blended once, not twice or never.
    r.drawQuad(nullptr, box(0, 0, 10.5f, 20), {}, {255, 0, 0, 128});
    r.drawQuad(nullptr, box(10.5f, 0, 9.5f, 20), {}, {255, 0, 0, 128});
    Image img = r.readPixels();
    Px once{128, 0, 127, 255};
    for (int x = 0; x < 20; ++x) EXPECT_TRUE(near(at(img, x, 790), once)) << "column " << x;
    EXPECT_TRUE(near(at(img, 20, 790), {0, 0, 255, 255}));

    // Texture alpha and tint alpha multiply: 50 % of 50 % red over blue.
    Image half(1, 1);
    half.rgba = {255, 0, 0, 128};
    auto tex = r.createTexture(half);
    r.drawQuad(tex.get(), box(100, 100, 10, 10), {0, 0, 1, 1}, {255, 255, 255, 128});
    EXPECT_TRUE(near(at(r.readPixels(), 105, 695), {64, 0, 191, 255}));
}

TEST(SoftwareRenderer, ARotatedTranslucentQuadIsOneEvenColourWithNoSeam) {
    SoftwareRenderer r(480, 800);
    r.beginFrame({0, 0, 0, 255});
    // A 40-point square turned 45 degrees about (240, 400): a diamond of half-diagonal 28.3.
    Vec2 c{240, 400};
    float h = 28.2843f;
    r.drawQuad(nullptr, {c + Vec2{0, -h}, c + Vec2{h, 0}, c + Vec2{0, h}, c + Vec2{-h, 0}}, {},
               {0, 255, 0, 100});
    Image img = r.readPixels();
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 370; y < 430; ++y)
        for (int x = 210; x < 270; ++x) {
            Px p = at(img, x, y);
            colours.insert({p.r, p.g, p.b});
        }
    EXPECT_EQ(colours.size(), 2u) << "background and one blend, nothing doubled on a diagonal";
    EXPECT_TRUE(near(at(img, 240 + 26, 400), {0, 100, 0, 255}));     // inside the diamond's tip
    EXPECT_TRUE(near(at(img, 240 + 18, 400 - 18), {0, 0, 0, 255}));  // the square's corner
}

TEST(SoftwareRenderer, ExactFitStretchesTheDesignAreaOverAnySurface) {
    struct Case {
        int w, h;
        Vec2 scale;
        int x0, x1, y0, y1;  // expected pixel columns and rows of design (100,200)-(140,260)
    } cases[] = {
        {480, 800, {1, 1}, 100, 139, 540, 599},
        {960, 1600, {2, 2}, 200, 279, 1080, 1199},
        {600, 400, {1.25f, 0.5f}, 125, 174, 270, 299},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SoftwareRenderer r(c.w, c.h);
        r.setDesignSize({480, 800});
        EXPECT_EQ(r.displayScale(), c.scale);
        r.beginFrame({0, 0, 0, 255});
        r.drawQuad(nullptr, box(100, 200, 40, 60), {}, {255, 255, 255, 255});
        // The whole design area covers the whole surface.
        r.drawQuad(nullptr, box(0, 0, 480, 800), {}, {0, 0, 255, 60});
        Image img = r.readPixels();
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        auto ink = render_test::inkBounds(img, 128);
        ASSERT_TRUE(ink);
        EXPECT_EQ(ink->minX, c.x0);
        EXPECT_EQ(ink->maxX, c.x1);
        EXPECT_EQ(ink->minY, c.y0);
        EXPECT_EQ(ink->maxY, c.y1);
        EXPECT_GT(at(img, 0, 0).b, 0);
        EXPECT_GT(at(img, c.w - 1, c.h - 1).b, 0);
    }
}

TEST(SoftwareRenderer, RenderToTextureLeavesTheFrameAloneAndKeepsTranslucency) {
    SoftwareRenderer r(480, 800);
    r.beginFrame({0, 0, 0, 255});
    r.drawQuad(nullptr, box(0, 0, 480, 800), {}, {0, 0, 255, 255});
    auto snapshot = r.renderToTexture([&] {
        r.drawQuad(nullptr, box(0, 0, 240, 800), {}, {255, 0, 0, 128});
    });
    ASSERT_EQ(snapshot->width(), 480);
    ASSERT_EQ(snapshot->height(), 800);
    EXPECT_TRUE(near(at(r.readPixels(), 100, 400), {0, 0, 255, 255}));

    // Drawn back over black: the left half is the half-transparent red, the right untouched.
    r.beginFrame({0, 0, 0, 255});
    r.drawQuad(snapshot.get(), box(0, 0, 480, 800), {0, 0, 480, 800}, {255, 255, 255, 255});
    Image img = r.readPixels();
    EXPECT_TRUE(near(at(img, 100, 400), {128, 0, 0, 255}));
    EXPECT_TRUE(near(at(img, 300, 400), {0, 0, 0, 255}));
}

TEST(SoftwareRenderer, ReadPixelsGivesStraightAlphaOverATransparentClear) {
    SoftwareRenderer r(480, 800);
    r.beginFrame({0, 0, 0, 0});
    r.drawQuad(nullptr, box(0, 0, 10, 10), {}, {200, 100, 50, 128});
    Image img = r.readPixels();
    EXPECT_TRUE(near(at(img, 5, 795), {200, 100, 50, 128}));
    EXPECT_TRUE(near(at(img, 50, 50), {0, 0, 0, 0}, 0));
}

// A texture made from an image handed over (its bytes reused) draws the same pixels as one
// copied from it, for every colour under every alpha, and the image given stays as it was.
TEST(SoftwareRenderer, ATextureFromAnImageHandedOverDrawsAsACopiedOne) {
    Image every(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = every.pixel(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(255 - x);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>(y);
        }
    auto frameOf = [](const std::shared_ptr<Texture>& t) {
        // Turned and magnified, so that every texel is sampled between its neighbours.
        SoftwareRenderer r(300, 300);
        r.beginFrame({10, 20, 30, 255});
        r.drawQuad(t.get(), {Vec2{20, 0}, {300, 30}, {280, 300}, {0, 270}}, {0, 0, 256, 256},
                   {255, 255, 255, 255});
        return r.readPixels().rgba;
    };
    SoftwareRenderer maker(480, 800);
    const Image kept = every;
    const auto copied = frameOf(maker.createTexture(every));
    EXPECT_TRUE(every.rgba == kept.rgba);
    EXPECT_TRUE(frameOf(maker.adoptTexture(std::move(every))) == copied);
    // An image of no pixels is no texture to draw, either way.
    EXPECT_EQ(maker.adoptTexture(Image())->width(), 0);
}

// Through the scene graph: node rotation is clockwise, and the renderer draws the turned bar
// where the node says it is.
TEST(SoftwareRenderer, ASpriteTurnedClockwiseDrawsWhereItPoints) {
    auto engine = Engine::create(makeHeadlessServices(QZ_ASSET_DIR, "", 1, 480, 800));
    auto scene = Scene::create();
    Sprite* bar = scene->addChild(Sprite::create());
    bar->setTextureRect({0, 0, 200, 6});
    bar->setAnchorPoint({0, 0.5f});
    bar->setPosition({100, 400});
    bar->setRotation(30);
    bar->setColor({255, 0, 0});
    engine->director().runWithScene(std::move(scene));
    engine->stepFrame(true);
    Image img = engine->renderer().readPixels();
    auto pixelOf = [](Vec2 d) { return std::pair{int(d.x), int(800 - d.y)}; };
    // 150 points along the bar: (100 + 150 cos 30, 400 - 150 sin 30).
    auto [ix, iy] = pixelOf({229.9f, 325});
    auto [mx, my] = pixelOf({229.9f, 475});
    EXPECT_TRUE(near(at(img, ix, iy), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(near(at(img, mx, my), {0, 0, 0, 255}, 0));
    // The bar is 6 points thick across its length, not along x.
    auto [ox, oy] = pixelOf({229.9f, 325 + 6});
    EXPECT_TRUE(near(at(img, ox, oy), {0, 0, 0, 255}, 0));
}
