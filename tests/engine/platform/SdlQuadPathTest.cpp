// What the window shows after two speed-ups of the desktop renderer: quads split along the
// diagonal that SDL's software renderer draws as a copy (against the plain triangles they
// replaced), and uploads that skip the alpha bleed when it would change nothing (against the
// bled pictures stored as digests).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "engine/platform/headless/SoftwareRenderer.h"
#include "engine/platform/sdl/AlphaBleed.h"
#include "engine/platform/sdl/SdlGeometryRenderer.h"
#include "engine/platform/sdl/SdlSoftwareRenderer.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::Vec2;

// FNV-1a over an image's bytes.
uint64_t digestOf(const Image& image) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : image.rgba) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

// White text with alpha coverage, as the text rasteriser makes it.
Image labelLike(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            int d = std::abs(x - w / 2) + std::abs(y - h / 2);
            p[3] = static_cast<uint8_t>(d < w / 4 ? 255 : d < w / 3 ? 128 : 0);
        }
    return img;
}

Image randomImage(int w, int h, unsigned seed, int transparentShare) {
    std::mt19937 rng(seed);
    Image img(w, h);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) img.rgba[i + c] = static_cast<uint8_t>(rng());
        img.rgba[i + 3] =
            static_cast<uint8_t>(rng() % 100 < unsigned(transparentShare) ? 0 : rng());
    }
    return img;
}

TEST(AlphaBleed, GivesWhatTheFullPassGivesOnEveryKindOfImage) {
    // Each case's bled image as the bleed gave it when it learned to skip images it would
    // not change: every transparent texel takes the mean colour of its visible neighbours.
    struct Case {
        const char* what;
        Image image;
        uint64_t bled;
    };
    Image oneOff = labelLike(40, 30);
    oneOff.pixel(0, 0)[1] = 254;  // a single texel of another colour: the full pass runs
    Image tinted = labelLike(17, 9);
    for (size_t i = 0; i < tinted.rgba.size(); i += 4) tinted.rgba[i] = 10;
    // Off in blue alone, in the last texel, after more than one run of texels.
    Image lastOff = labelLike(61, 23);
    lastOff.rgba[lastOff.rgba.size() - 2] = 254;
    Image alphaOnly = labelLike(300, 3);
    alphaOnly.rgba[alphaOnly.rgba.size() - 1] = 77;  // alpha is no colour
    std::vector<Case> cases;
    cases.push_back({"label text", labelLike(64, 24), 0x1583231ba012f505ull});
    cases.push_back({"label with its last texel off in blue", lastOff, 0x6b1b41037fda7c60ull});
    cases.push_back({"label whose alphas alone differ", alphaOnly, 0x9b4daa8b0df821c7ull});
    cases.push_back({"one colour but not white", tinted, 0x49417ec80466696cull});
    cases.push_back({"label with one texel off", oneOff, 0xa4a96a8504e4b34bull});
    cases.push_back({"all transparent, black", Image(5, 5), 0x1fc05eb337858375ull});
    cases.push_back({"one texel", randomImage(1, 1, 3, 50), 0x121189dfc1ac7bdeull});
    cases.push_back({"mostly transparent", randomImage(33, 21, 1, 90), 0x92cb6550a2426a46ull});
    cases.push_back({"mostly opaque", randomImage(21, 33, 2, 10), 0x72bb96c8ba36c786ull});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Image> got = engine::bleedIntoTransparent(c.image);
        EXPECT_EQ(digestOf(got ? *got : c.image), c.bled);
    }
    EXPECT_FALSE(engine::bleedIntoTransparent(labelLike(64, 24))) << "text is uploaded as it is";
    EXPECT_FALSE(engine::bleedIntoTransparent(alphaOnly));
    EXPECT_TRUE(engine::bleedIntoTransparent(lastOff));
    EXPECT_TRUE(engine::bleedIntoTransparent(randomImage(8, 8, 4, 50)));
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Quad {
    int texture;  // into the textures below; -1 for a plain colour
    std::array<Vec2, 4> corners;
    Rect uv;
    Color4B color;
};

std::array<Vec2, 4> turned(float cx, float cy, float w, float h, float degrees) {
    float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    auto p = [&](float dx, float dy) { return Vec2{cx + dx * c + dy * s, cy - dx * s + dy * c}; };
    return {p(-w / 2, -h / 2), p(w / 2, -h / 2), p(w / 2, h / 2), p(-w / 2, h / 2)};
}

// A match-like frame: a textured background, tinted blocks, text, translucent and plain
// pieces, balls, some of them turned.
std::vector<Quad> matchLikeFrame() {
    std::vector<Quad> q;
    q.push_back({0, turned(240, 400, 480, 800, 0), Rect(0, 0, 480, 800), {255, 255, 255, 255}});
    for (int i = 0; i < 42; ++i) {
        float x = 40 + (i % 7) * 66.5f, y = 250 + (i / 7) * 70;
        q.push_back(
            {1,
             turned(x, y, 62, 62, 0),
             Rect(0, 0, 62, 62),
             {static_cast<uint8_t>(100 + i * 3), 200, static_cast<uint8_t>(255 - i * 5), 255}});
        q.push_back({2, turned(x, y, 48, 32, 0), Rect(0, 0, 48, 32), {255, 255, 255, 255}});
    }
    for (int i = 0; i < 60; ++i)
        q.push_back({1,
                     turned(20 + i * 7.3f, 120 + (i % 9) * 11.7f, 16, 16, i * 17.0f),
                     Rect(23, 23, 16, 16),
                     {255, 255, 255, 255}});
    q.push_back({-1, turned(240, 60, 480, 40, 0), {}, {0, 0, 0, 140}});
    q.push_back({-1, turned(100, 700, 120, 30, 0), {}, {250, 240, 10, 255}});
    q.push_back({-1, turned(350, 700, 90, 90, 30), {}, {20, 30, 200, 200}});
    q.push_back({2, turned(240, 520, 200, 80, 0), Rect(0, 0, 48, 32), {255, 220, 0, 180}});
    return q;
}

std::vector<Image> frameTextures() {
    Image background(480, 800);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 480; ++x) {
            uint8_t* p = background.pixel(x, y);
            p[0] = static_cast<uint8_t>(x / 2);
            p[1] = static_cast<uint8_t>(((x / 60 + y / 60) % 2) * 80 + 100);
            p[2] = static_cast<uint8_t>(y * 3 / 10);
            p[3] = 255;
        }
    // A rounded block with a soft edge over transparency, in colour: it is bled.
    Image block(62, 62);
    for (int y = 0; y < 62; ++y)
        for (int x = 0; x < 62; ++x) {
            uint8_t* p = block.pixel(x, y);
            float d = std::hypot(x - 30.5f, y - 30.5f);
            p[0] = static_cast<uint8_t>(200 - y * 3);
            p[1] = static_cast<uint8_t>(180 + x);
            p[2] = 220;
            p[3] = static_cast<uint8_t>(std::clamp((30.5f - d) * 128.0f, 0.0f, 255.0f));
        }
    return {background, block, labelLike(48, 32)};
}

// The frame through the engine's renderer, and through SDL_RenderGeometry with the
// quads split along the other diagonal, each onto a surface of its own.
struct TwoWays {
    Image engine, reference;
};
TwoWays drawBothWays(int w, int h) {
    SDL_Renderer* r = nullptr;
    std::vector<Image> images = frameTextures();
    std::vector<Quad> quads = matchLikeFrame();

    SurfacePtr a(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    TwoWays out;
    {
        engine::SdlGeometryRenderer renderer(SDL_CreateSoftwareRenderer(a.get()), {480, 800});
        std::vector<std::shared_ptr<engine::Texture>> textures;
        for (const Image& img : images) textures.push_back(renderer.createTexture(img));
        renderer.beginFrame({0, 0, 0, 255});
        for (const Quad& q : quads)
            renderer.drawQuad(q.texture < 0 ? nullptr : textures[q.texture].get(), q.corners, q.uv,
                              q.color);
        renderer.endFrame();
        out.engine = renderer.readPixels();
    }

    SurfacePtr b(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    r = SDL_CreateSoftwareRenderer(b.get());
    std::vector<SDL_Texture*> textures;
    for (const Image& img : images) {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           img.width, img.height);
        std::optional<Image> bled = engine::bleedIntoTransparent(img);
        SDL_UpdateTexture(t, nullptr, (bled ? *bled : img).rgba.data(), img.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures.push_back(t);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const Quad& q : quads) {
        SDL_Vertex v[4];
        const Image* img = q.texture < 0 ? nullptr : &images[q.texture];
        float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        if (img) {
            u0 = q.uv.minX() / img->width, u1 = q.uv.maxX() / img->width;
            v0 = q.uv.minY() / img->height, v1 = q.uv.maxY() / img->height;
        }
        const SDL_FPoint tc[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        for (int i = 0; i < 4; ++i) {
            v[i].position = {q.corners[i].x * w / 480, (800 - q.corners[i].y) * h / 800};
            v[i].color = {q.color.r, q.color.g, q.color.b, q.color.a};
            v[i].tex_coord = tc[i];
        }
        const int indices[] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r, q.texture < 0 ? nullptr : textures[q.texture], v, 4, indices, 6);
    }
    out.reference = Image(w, h);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.reference.rgba.data(), w * 4);
    for (size_t i = 3; i < out.reference.rgba.size(); i += 4) out.reference.rgba[i] = 255;
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    return out;
}

struct Difference {
    double mean;  // levels per pixel, the largest of its three channels
    double far;   // share of pixels off by more than 32 levels
};
Difference differenceOf(const Image& a, const Image& b) {
    double sum = 0;
    long far = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        sum += d;
        if (d > 32) ++far;
    }
    const double pixels = static_cast<double>(a.width) * a.height;
    return {sum / pixels, far / pixels};
}

// The headless renderer's frame: exact bilinear sampling, the look every renderer aims at.
Image bilinearFrame(int w, int h) {
    engine::SoftwareRenderer renderer(w, h);
    renderer.setDesignSize({480, 800});
    std::vector<std::shared_ptr<engine::Texture>> textures;
    for (const Image& img : frameTextures()) textures.push_back(renderer.createTexture(img));
    renderer.beginFrame({0, 0, 0, 255});
    for (const Quad& q : matchLikeFrame())
        renderer.drawQuad(q.texture < 0 ? nullptr : textures[q.texture].get(), q.corners, q.uv,
                          q.color);
    renderer.endFrame();
    return renderer.readPixels();
}

// The copy draws an upright quad as the exact bilinear frame has it, up to rounding (a level
// or two, and a pixel's worth of edge where a quad starts between pixels), at every size.
// The triangles it replaced were further off everywhere: a little at the textures' own
// size, and far where the window magnifies them, as they took the nearest texel where the
// renderer asks for smooth filtering (which a GPU renderer gives).
TEST(SdlQuadPath, AFrameDrawnAsCopiesLooksAsItDidAsTrianglesOrBetter) {
    for (auto [w, h] : {std::pair{480, 800}, std::pair{540, 1170}, std::pair{1080, 1800}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        TwoWays f = drawBothWays(w, h);
        ASSERT_EQ(f.engine.rgba.size(), f.reference.rgba.size());
        Image exact = bilinearFrame(w, h);
        Difference before = differenceOf(f.reference, exact), after = differenceOf(f.engine, exact);
        std::printf(
            "%dx%d against the exact frame: triangles %.2f levels, %.2f%% far off; "
            "copies %.2f levels, %.2f%% far off\n",
            w, h, before.mean, 100 * before.far, after.mean, 100 * after.far);
        EXPECT_LT(after.mean, 4);
        EXPECT_LT(after.far, 0.03);
        EXPECT_LE(after.mean, before.mean);
        EXPECT_LE(after.far, before.far);
    }
}

// Where SDL's software renderer is the window's, the engine draws the quads itself: the
// exact frame's pixels, each within a few levels, at every size.
TEST(SdlQuadPath, TheEnginesOwnQuadsDrawTheExactFrameWithinAFewLevels) {
    for (auto [w, h] : {std::pair{480, 800}, std::pair{540, 900}, std::pair{1080, 1800}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        Image drawn;
        {
            engine::SdlSoftwareRenderer renderer(SDL_CreateSoftwareRenderer(surface.get()),
                                                 {480, 800});
            std::vector<std::shared_ptr<engine::Texture>> textures;
            for (const Image& img : frameTextures())
                textures.push_back(renderer.createTexture(img));
            renderer.beginFrame({0, 0, 0, 255});
            for (const Quad& q : matchLikeFrame())
                renderer.drawQuad(q.texture < 0 ? nullptr : textures[q.texture].get(), q.corners,
                                  q.uv, q.color);
            renderer.endFrame();
            drawn = renderer.readPixels();
        }
        // And what reached SDL's surface is that frame.
        Image shown(w, h);
        SDL_LockSurface(surface.get());
        for (int y = 0; y < h; ++y)
            std::copy_n(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch, w * 4,
                        shown.pixel(0, y));
        SDL_UnlockSurface(surface.get());

        const Image exact = bilinearFrame(w, h);
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    worst = std::max(worst, std::abs(drawn.pixel(x, y)[c] - exact.pixel(x, y)[c]));
                    ASSERT_EQ(shown.pixel(x, y)[c], drawn.pixel(x, y)[c]) << x << "," << y;
                }
        EXPECT_LE(worst, 3);
    }
}

}  // namespace
