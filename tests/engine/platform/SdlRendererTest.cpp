/*
 * Draws quads in design coordinates through SDL renderers onto a memory surface, then checks the
 * pixels, the draw-call count and whether the frame was sent. The parameterised cases run once for
 * each Kind: make() builds the surface and renderer, draw() puts the quads between beginFrame and
 * endFrame, and at() samples the finished frame. Two cases replay a sequence of frames on one
 * long-lived renderer and compare each with the same frame from a new one, which exposes state
 * carried over. A surface has to outlive the renderer drawing on it, and that fixes the order of
 * teardown.
 */
#include "engine/platform/sdl/SdlGeometryRenderer.h"
#include "engine/platform/sdl/SdlSoftwareRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::SdlRenderer;
using engine::Vec2;

enum class Kind { Software, Geometry };

// Both kinds get the same 480 x 800 design area, so a test states positions once, in points,
// whatever the surface measures in pixels.
std::unique_ptr<SdlRenderer> rendererOf(Kind kind, SDL_Renderer* sdl) {
    if (kind == Kind::Software)
        return std::make_unique<engine::SdlSoftwareRenderer>(sdl, engine::Size{480, 800});
    return std::make_unique<engine::SdlGeometryRenderer>(sdl, engine::Size{480, 800});
}

// SDL's software renderer over a memory surface: the same renderer code as in a window,
// without a display; each case runs with the engine drawing the quads and with SDL drawing
// them, as it does on every other renderer.
class SdlRendererTest : public testing::TestWithParam<Kind> {
  protected:
    bool own() const { return GetParam() == Kind::Software; }
    // A test may call this again to change the output size. The old surface is freed then, so
    // nothing made by the earlier renderer may be used afterwards.
    void make(int w, int h) {
        renderer_.reset();  // before the surface it draws on
        surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(surface_) << SDL_GetError();
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_.get());
        ASSERT_TRUE(r) << SDL_GetError();
        renderer_ = rendererOf(GetParam(), r);
    }
    void TearDown() override { renderer_.reset(); }

    // Corners run round the square from (x, y), with y up: box(0, 700, 100, 100) gives (0, 700),
    // (100, 700), (100, 800), (0, 800), the top left of the design area.
    static std::array<Vec2, 4> box(float x, float y, float w, float h) {
        return {Vec2{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    }
    // Pixel (x, y) of the last frame, y down.
    std::array<int, 3> at(int x, int y) {
        // The pixels are read back once per frame and kept; a width of 0 marks that nothing has
        // been read since the last draw().
        if (frame_.width == 0) frame_ = renderer_->readPixels();
        const uint8_t* p = frame_.pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    // Clears to opaque blue, so (0, 0, 255) in a check means that no quad reached the pixel.
    // Emptying frame_ at the end makes the next at() read the new frame instead of the old one.
    void draw(const std::function<void()>& quads) {
        renderer_->beginFrame({0, 0, 255, 255});
        quads();
        renderer_->endFrame();
        frame_ = Image();
    }

    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    // Declared before renderer_ because members are destroyed in reverse order: the surface goes
    // last here too.
    std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
    std::unique_ptr<SdlRenderer> renderer_;
    Image frame_;
};

using Rgb = std::array<int, 3>;

TEST_P(SdlRendererTest, TheDesignAreaFillsAnyShapeOfOutputExactly) {
    // A taller shape, an exact fit and a wide one: 540 x 1170 scales by 1.125 and 1.4625, 480 x
    // 800 by 1, and 1000 x 400 by about 2.08 and 0.5. Fractional scales are where rounding could
    // leave an edge row or column uncovered.
    for (auto [w, h] : {std::pair{540, 1170}, std::pair{480, 800}, std::pair{1000, 400}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        make(w, h);
        EXPECT_FLOAT_EQ(renderer_->displayScale().x, w / 480.0f);
        EXPECT_FLOAT_EQ(renderer_->displayScale().y, h / 800.0f);
        draw([&] { renderer_->drawQuad(nullptr, box(0, 0, 480, 800), {}, {255, 0, 0, 255}); });
        Image img = renderer_->readPixels();
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        // A pixel missed or only partly covered keeps some of the blue, so it differs from pure
        // red. Counting them gives one failure instead of up to 631,800 for 540 x 1170.
        int off = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Rgb{img.pixel(x, y)[0], img.pixel(x, y)[1], img.pixel(x, y)[2]} !=
                    Rgb{255, 0, 0})
                    ++off;
        EXPECT_EQ(off, 0) << "pixels not covered by the full-area quad";
    }
}

TEST_P(SdlRendererTest, OriginIsBottomLeftAndAxesStretchSeparately) {
    make(960, 400);  // x doubled, y halved
    // A 100 x 100 point square at (0, 0): 200 x 50 pixels at the bottom left.
    draw([&] { renderer_->drawQuad(nullptr, box(0, 0, 100, 100), {}, {0, 255, 0, 255}); });
    // The square covers columns 0 to 199 and rows 350 to 399, so each edge is probed 5 pixels to
    // either side: 195 and 205 across, 355 and 345 down.
    EXPECT_EQ(at(5, 395), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(195, 355), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(205, 395), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(5, 345), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(5, 5), (Rgb{0, 0, 255}));
}

TEST_P(SdlRendererTest, TexturesAreTintedTranslucentSampledByRectangleAndRotated) {
    make(480, 800);
    // Source rectangles count in texels, so Rect(1, 0, 1, 1) is the white one alone. Tinted yellow
    // it stays yellow, while the red texel under the same tint would come out red, which tells a
    // wrong rectangle from a wrong tint.
    Image atlas(2, 1);  // a red texel and a white one
    const uint8_t texels[] = {255, 0, 0, 255, 255, 255, 255, 255};
    std::copy(std::begin(texels), std::end(texels), atlas.rgba.begin());
    auto tex = renderer_->createTexture(atlas);
    ASSERT_TRUE(tex);
    ASSERT_EQ(tex->width(), 2);
    draw([&] {
        // The white texel tinted yellow.
        renderer_->drawQuad(tex.get(), box(0, 700, 100, 100), Rect(1, 0, 1, 1), {255, 255, 0, 255});
        // The red texel.
        renderer_->drawQuad(tex.get(), box(200, 700, 100, 100), Rect(0, 0, 1, 1),
                            {255, 255, 255, 255});
        // Half-transparent white over the blue background.
        renderer_->drawQuad(nullptr, box(0, 400, 100, 100), {}, {255, 255, 255, 128});
        // A square turned 45 degrees about (300, 300): a diamond.
        const float r = 70.71f;
        // 70.71 is half the diagonal of a 100-point square, so the sides stay 100 long. The
        // corners no longer line up with the axes, which takes the renderer off the plain
        // rectangle case.
        renderer_->drawQuad(nullptr,
                            {Vec2{300, 300 - r}, {300 + r, 300}, {300, 300 + r}, {300 - r, 300}},
                            {}, {0, 0, 0, 255});
    });
    // The surface matches the design size, so only y is flipped: row 50 is y = 750, inside the box
    // from 700 to 800.
    EXPECT_EQ(at(50, 50), (Rgb{255, 255, 0}));
    EXPECT_EQ(at(250, 50), (Rgb{255, 0, 0}));
    // Alpha 128 of 255 gives 255 * 128 / 255 = 128 in red and green, and blue stays 255 because
    // both layers have it full. The tolerance leaves room for different rounding in the two paths.
    Rgb half = at(50, 350);
    EXPECT_NEAR(half[0], 128, 2);
    EXPECT_NEAR(half[1], 128, 2);
    EXPECT_NEAR(half[2], 255, 3);
    EXPECT_EQ(at(300, 500), (Rgb{0, 0, 0})) << "centre of the diamond";
    EXPECT_EQ(at(300, 435), (Rgb{0, 0, 0})) << "near its top corner";
    // The point lies 60 left of the centre and 60 above it; 60 + 60 = 120 is more than 70.71, so
    // it is outside the diamond.
    EXPECT_EQ(at(240, 440), (Rgb{0, 0, 255})) << "where the unturned square's corner was";
}

TEST_P(SdlRendererTest, QuadsSharingATextureGoOutInOneCall) {
    make(480, 800);
    auto a = renderer_->createTexture(Image(4, 4));
    auto b = renderer_->createTexture(Image(4, 4));
    draw([&] {
        for (int i = 0; i < 100; ++i)
            renderer_->drawQuad(a.get(), box(i, 0, 10, 10), Rect(0, 0, 4, 4), {});
    });
    EXPECT_EQ(renderer_->drawCallsThisFrame(), 1);
    if (own()) GTEST_SKIP() << "the engine hands SDL one picture";
    draw([&] {
        // The texture alternates, so none of the ten quads can join its neighbour: ten calls. The
        // two untextured quads after them share one, which makes 11. Sorting by texture would need
        // fewer calls but would change which quad lies on top.
        for (int i = 0; i < 10; ++i)
            renderer_->drawQuad(i % 2 ? a.get() : b.get(), box(i, 0, 10, 10), Rect(0, 0, 4, 4), {});
        renderer_->drawQuad(nullptr, box(0, 0, 1, 1), {}, {});
        renderer_->drawQuad(nullptr, box(2, 0, 1, 1), {}, {});
    });
    EXPECT_EQ(renderer_->drawCallsThisFrame(), 11) << "draw order is kept across textures";
}

TEST_P(SdlRendererTest, RenderToTextureCapturesTheDesignAreaToDrawAgain) {
    make(540, 1170);
    std::shared_ptr<engine::Texture> snapshot;
    draw([&] {
        // Called inside an open frame: the quads of the inner callback go to the texture, and the
        // frame around it must carry on with its own target.
        snapshot = renderer_->renderToTexture([&] {
            renderer_->drawQuad(nullptr, box(0, 0, 240, 800), {}, {255, 0, 0, 255});
            renderer_->drawQuad(nullptr, box(240, 0, 240, 800), {}, {0, 255, 0, 255});
        });
    });
    ASSERT_TRUE(snapshot);
    // The snapshot has the size of the output in pixels, not 480 x 800. The colours therefore meet
    // at 240 * 1.125 = 270, where the source rectangle below starts.
    EXPECT_EQ(snapshot->width(), 540);
    EXPECT_EQ(snapshot->height(), 1170);
    EXPECT_EQ(at(100, 100), (Rgb{0, 0, 255})) << "the snapshot is not drawn by itself";
    // Its right half drawn over the whole area.
    draw([&] {
        renderer_->drawQuad(snapshot.get(), box(0, 0, 480, 800), Rect(270, 0, 270, 1170),
                            {255, 255, 255, 255});
    });
    EXPECT_EQ(at(10, 10), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(530, 1160), (Rgb{0, 255, 0}));
}

TEST_P(SdlRendererTest, AFrameLikeTheLastIsNotSentAgainUnlessSomethingChanged) {
    make(480, 800);
    auto still = [&](Color4B c) {
        draw([&] { renderer_->drawQuad(nullptr, box(0, 0, 480, 800), {}, c); });
    };
    still({255, 0, 0, 255});
    EXPECT_TRUE(renderer_->frameSent());
    still({255, 0, 0, 255});
    EXPECT_FALSE(renderer_->frameSent()) << "a still screen is drawn once";
    // The picture is still there to read back.
    EXPECT_EQ(at(10, 10), (Rgb{255, 0, 0}));

    // Blue goes from 0 to 1, which the eye would miss; the comparison of frames has to be exact.
    still({255, 0, 1, 255});
    EXPECT_TRUE(renderer_->frameSent()) << "one channel of one quad differs";
    still({255, 0, 1, 255});
    EXPECT_FALSE(renderer_->frameSent());
    renderer_->invalidate();
    still({255, 0, 1, 255});
    EXPECT_TRUE(renderer_->frameSent()) << "the window lost its content";
    // The texture is never drawn. Creating it is enough to force the next frame out, even though
    // the list of quads is the same as before.
    auto unused = renderer_->createTexture(Image(2, 2));
    still({255, 0, 1, 255});
    EXPECT_TRUE(renderer_->frameSent()) << "a new texture may reuse a freed one's handle";
    renderer_->setDesignSize({240, 400});
    still({255, 0, 1, 255});
    EXPECT_TRUE(renderer_->frameSent()) << "the same quads land elsewhere";
}

// Frames of different sizes and numbers of batches in turn, each gathered in the room the
// frames before it left: every one shows exactly what a fresh renderer shows for it alone.
TEST_P(SdlRendererTest, EachFrameShowsItsOwnQuadsWhateverCameBefore) {
    Image white(4, 4);
    std::fill(white.rgba.begin(), white.rgba.end(), uint8_t{255});
    auto drawFrame = [&](SdlRenderer& r, const engine::Texture* a, const engine::Texture* b,
                         int n) {
        r.beginFrame({0, 0, 255, 255});
        // n = 0 gives 60 quads in runs of 1, n = 1 gives 43 in runs of 4, n = 2 gives 26 in runs
        // of 7, and n = 3 gives 9 in a run of 10, which is a single untextured batch.
        const int quads = 60 - 17 * n, run = 1 + n * 3;
        for (int i = 0; i < quads; ++i) {
            const engine::Texture* t = (i / run) % 3 == 0 ? nullptr : (i / run) % 3 == 1 ? a : b;
            r.drawQuad(
                t,
                box(static_cast<float>(i % 12) * 40, static_cast<float>(i / 12) * 40 + n, 30, 30),
                Rect(0, 0, 4, 4),
                {255, static_cast<uint8_t>(i * 4), static_cast<uint8_t>(n * 80), 255});
        }
        r.endFrame();
        return r.readPixels();
    };
    make(480, 800);
    auto a = renderer_->createTexture(white);
    auto b = renderer_->createTexture(white);
    // The quad counts go 60, 9, 43, 26, 60, 9, so frames both shrink and grow, and leftovers of a
    // longer frame would show in a shorter one.
    for (int n : {0, 3, 1, 2, 0, 3}) {
        SCOPED_TRACE(n);
        const Image drawn = drawFrame(*renderer_, a.get(), b.get(), n);
        std::unique_ptr<SDL_Surface, SurfaceFree> surface(
            SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(surface);
        auto fresh = rendererOf(GetParam(), SDL_CreateSoftwareRenderer(surface.get()));
        auto fa = fresh->createTexture(white);
        auto fb = fresh->createTexture(white);
        const Image alone = drawFrame(*fresh, fa.get(), fb.get(), n);
        EXPECT_TRUE(drawn.rgba == alone.rgba);
        fa.reset();
        fb.reset();
        fresh.reset();  // before its surface
    }
}

// Frames that begin with the same background as the frame before, and frames that begin
// with one nearly like it (another clear colour, the same place in memory holding another
// picture, a moved or faded quad): each shows what a fresh renderer shows for it alone.
TEST_P(SdlRendererTest, FramesBeginningLikeTheLastShowWhatAFreshRendererShows) {
    auto picture = [](uint8_t seed) {
        Image img(32, 32);
        for (int i = 0; i < 32 * 32; ++i) {
            img.rgba[i * 4] = static_cast<uint8_t>(i * 7 + seed);
            img.rgba[i * 4 + 1] = static_cast<uint8_t>(i / 3 + seed * 5);
            img.rgba[i * 4 + 2] = seed;
            // Alpha runs from 128 to 255, so the clear colour shows through the picture. With an
            // opaque one, the step that changes only the clear colour would look the same and
            // prove nothing.
            img.rgba[i * 4 + 3] = static_cast<uint8_t>(128 + i % 128);
        }
        return img;
    };
    struct Step {
        const char* what;
        uint8_t background;  // the picture's seed
        Color4B clear;
        // In design points: 0.5 is a quarter of a pixel on the 240-wide surface, a move that
        // whole-pixel comparison would overlook.
        float shift;
        uint8_t alpha;
        int others;
    };
    const Step steps[] = {
        {"first", 1, {0, 0, 255, 255}, 0, 255, 5},
        {"the same background, other quads", 1, {0, 0, 255, 255}, 0, 255, 9},
        {"the same again", 1, {0, 0, 255, 255}, 0, 255, 9},
        {"another clear colour", 1, {255, 0, 0, 255}, 0, 255, 9},
        {"another picture where the first was", 2, {255, 0, 0, 255}, 0, 255, 9},
        {"the background moved", 2, {255, 0, 0, 255}, 0.5f, 255, 9},
        {"the background faded", 2, {255, 0, 0, 255}, 0.5f, 200, 3},
        {"the background alone", 2, {255, 0, 0, 255}, 0.5f, 200, 0},
    };
    auto drawStep = [&](SdlRenderer& r, const engine::Texture* bg, const Step& st) {
        r.beginFrame(st.clear);
        // The background goes first in every step, so successive frames share their beginning and
        // differ only in what the step changes.
        r.drawQuad(bg, box(st.shift, 0, 480, 800), Rect(0, 0, 32, 32), {255, 255, 255, st.alpha});
        for (int i = 0; i < st.others; ++i)
            r.drawQuad(nullptr, box(i * 40.f, i * 60.f, 30, 30), {},
                       {static_cast<uint8_t>(i * 25), 200, 100, 180});
        r.endFrame();
        return r.readPixels();
    };
    make(240, 400);
    std::shared_ptr<engine::Texture> bg;
    // No step uses seed 0, so the first one always creates its picture.
    uint8_t made = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        if (st.background != made) {
            // Assigning the new texture directly would keep the old one alive until the new one
            // existed, and the two could not share an address.
            bg.reset();  // the new one may well take the old one's place
            bg = renderer_->createTexture(picture(st.background));
            made = st.background;
        }
        const Image drawn = drawStep(*renderer_, bg.get(), st);
        std::unique_ptr<SDL_Surface, SurfaceFree> surface(
            SDL_CreateRGBSurfaceWithFormat(0, 240, 400, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(surface);
        auto fresh = rendererOf(GetParam(), SDL_CreateSoftwareRenderer(surface.get()));
        auto freshBg = fresh->createTexture(picture(st.background));
        const Image alone = drawStep(*fresh, freshBg.get(), st);
        EXPECT_TRUE(drawn.rgba == alone.rgba);
        freshBg.reset();
        fresh.reset();  // before its surface
    }
}

// The window's renderer follows SDL's: the engine draws on SDL's software renderer.
TEST(SdlRendererChoice, SdlsSoftwareRendererGetsTheEnginesOwnDrawing) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, 48, 80, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    ASSERT_TRUE(surface);
    auto r = SdlRenderer::forRenderer(SDL_CreateSoftwareRenderer(surface.get()), {480, 800});
    EXPECT_NE(dynamic_cast<engine::SdlSoftwareRenderer*>(r.get()), nullptr);
}

// The lambda supplies the last part of each test's name, so a failure shows which path drew it.
INSTANTIATE_TEST_SUITE_P(QuadPaths, SdlRendererTest,
                         testing::Values(Kind::Software, Kind::Geometry), [](const auto& info) {
                             return info.param == Kind::Software ? "Software" : "Geometry";
                         });

}  // namespace
