#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/headless/SoftwareRenderer.h"
#include "engine/platform/sdl/QuadRasteriser.h"
#include "engine/platform/sdl/RowWorkers.h"

using namespace engine;

namespace {

constexpr int kW = 96, kH = 80;

// A picture with every kind of texel a game picture has: opaque, translucent and clear ones,
// sharp steps between them (where sampling faults show) and a clear border like a ball's.
Image testPicture(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const unsigned kind = rng() % 4;
            p[0] = static_cast<uint8_t>(rng());
            p[1] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
            p[2] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
            p[3] = border ? 0 : kind == 0 ? 0 : kind == 1 ? static_cast<uint8_t>(rng()) : 255;
        }
    return img;
}

std::array<Vec2, 4> turned(Vec2 centre, float w, float h, float degrees) {
    const float a = degrees / kDegreesPerRadian, c = std::cos(a), s = std::sin(a);
    std::array<Vec2, 4> out;
    const Vec2 local[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i)
        out[i] = {centre.x + local[i].x * c - local[i].y * s,
                  centre.y + local[i].x * s + local[i].y * c};
    return out;
}

struct Quad {
    std::string what;
    int picture;                  // -1: none
    std::array<Vec2, 4> corners;  // design points of a design area the surface's size, y up
    Rect uv;
    Color4B colour;
};

// Every kind of quad a frame holds, to be drawn in this order over one another.
std::vector<Quad> kindsOfQuad() {
    return {
        {"a translucent fill over the whole surface",
         -1,
         turned({48, 40}, 96, 80, 0),
         {},
         {40, 90, 160, 200}},
        {"a picture one texel a pixel", 0, turned({20, 20}, 16, 16, 0), {0, 0, 16, 16}, {}},
        {"a picture stretched", 0, turned({60, 55}, 50, 31, 0), {0, 0, 16, 16}, {}},
        {"a picture shrunk", 1, turned({15, 60}, 12, 9, 0), {0, 0, 37, 23}, {}},
        {"a ball turned", 0, turned({40, 30}, 22.5f, 22.5f, 33), {0, 0, 16, 16}, {}},
        {"a turned and stretched picture", 1, turned({70, 25}, 40, 14, 200), {0, 0, 37, 23}, {}},
        {"an atlas frame", 1, turned({30, 45}, 20, 20, 75), {5, 3, 9, 11}, {}},
        {"an atlas frame upside down", 1, turned({75, 60}, 18, 22, 180), {20, 2, 12, 12}, {}},
        {"a mirrored picture", 1, {Vec2{60, 10}, {30, 10}, {30, 40}, {60, 40}}, {0, 0, 37, 23}, {}},
        {"a tinted picture", 0, turned({50, 40}, 30, 30, 10), {0, 0, 16, 16}, {255, 80, 30, 255}},
        {"a faded picture", 1, turned({25, 30}, 30, 30, -20), {0, 0, 37, 23}, {255, 255, 255, 140}},
        {"a tinted faded picture",
         0,
         turned({80, 45}, 24, 24, 61),
         {0, 0, 16, 16},
         {20, 200, 255, 90}},
        {"a one-texel picture", 2, turned({10, 70}, 8, 6, 0), {0, 0, 1, 1}, {}},
        {"a solid quad", -1, turned({48, 12}, 30, 5.5f, 7), {}, {250, 250, 10, 255}},
        {"a sliver", -1, turned({48, 70}, 60, 0.7f, 3), {}, {255, 0, 255, 255}},
        {"a picture on a sliver", 1, turned({40, 50}, 70, 0.001f, 37), {0, 0, 37, 23}, {}},
        {"half off the surface", 0, turned({2, 78}, 30, 30, 45), {0, 0, 16, 16}, {}},
        {"fractional corners",
         1,
         {Vec2{10.3f, 5.7f}, {33.9f, 6.2f}, {33.1f, 19.4f}, {9.8f, 18.6f}},
         {0, 0, 37, 23},
         {}},
        {"an unseen quad", 0, turned({40, 40}, 80, 80, 0), {0, 0, 16, 16}, {255, 255, 255, 0}},
        {"a degenerate quad", 0, {Vec2{5, 5}, {25, 5}, {25, 5}, {5, 5}}, {0, 0, 16, 16}, {}},
    };
}

std::vector<Image> testPictures() {
    return {testPicture(16, 16, 1), testPicture(37, 23, 2), testPicture(1, 1, 3)};
}

// The quads drawn down, y flipped (the table's points are design points, y up).
void drawAll(QuadRasteriser& r, const std::vector<PackedPicture>& pictures, PixelRows rows = {}) {
    r.clear({30, 60, 90, 255}, rows);
    for (const Quad& q : kindsOfQuad()) {
        std::array<Vec2, 4> down;
        for (int i = 0; i < 4; ++i) down[i] = {q.corners[i].x, kH - q.corners[i].y};
        r.drawQuad(q.picture < 0 ? nullptr : &pictures[q.picture], down, q.uv, q.colour, rows);
    }
}

}  // namespace

// The rasteriser draws what the exact headless renderer draws: the same pixels covered (a
// pixel covered by one and not the other differs by far more than the tolerance) and colours
// within a few levels, for every kind of quad a frame holds, drawn over one another.
TEST(QuadRasteriser, DrawsWhatTheExactRendererDrawsWithinAFewLevels) {
    const std::vector<Image> pictures = testPictures();
    const std::vector<Quad> quads = kindsOfQuad();

    SoftwareRenderer exact(kW, kH);
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<PackedPicture> packed;
    for (const Image& img : pictures) {
        textures.push_back(exact.createTexture(img));
        packed.push_back(PackedPicture::of(img));
    }
    QuadRasteriser fast;
    fast.resize(kW, kH);

    const Color4B clear{30, 60, 90, 255};
    exact.beginFrame(clear);
    fast.clear(clear);
    for (const Quad& q : quads) {
        exact.drawQuad(q.picture < 0 ? nullptr : textures[q.picture].get(), q.corners, q.uv,
                       q.colour);
        std::array<Vec2, 4> down;
        for (int i = 0; i < 4; ++i) down[i] = {q.corners[i].x, kH - q.corners[i].y};
        fast.drawQuad(q.picture < 0 ? nullptr : &packed[q.picture], down, q.uv, q.colour);

        // Compared after every quad, so that a fault shows with the quad that made it.
        const Image want = exact.readPixels();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t* e = want.pixel(x, y);
                const uint32_t got = fast.pixels()[static_cast<size_t>(y) * kW + x];
                const int channels[4] = {static_cast<int>(got >> 16 & 255),
                                         static_cast<int>(got >> 8 & 255),
                                         static_cast<int>(got & 255), static_cast<int>(got >> 24)};
                for (int c = 0; c < 4; ++c) {
                    const int diff = std::abs(channels[c] - e[c]);
                    ASSERT_LE(diff, 3)
                        << "after " << q.what << ", pixel " << x << "," << y << " channel " << c
                        << ": " << channels[c] << " against " << int(e[c]);
                }
            }
    }
}

// The software renderer draws a frame in bands of rows on several threads: whatever the
// bands and the threads, every pixel is the one the frame drawn whole has.
TEST(QuadRasteriser, AFrameDrawnInBandsOnSeveralThreadsIsTheFrameDrawnWhole) {
    std::vector<PackedPicture> pictures;
    for (const Image& img : testPictures()) pictures.push_back(PackedPicture::of(img));
    QuadRasteriser whole;
    whole.resize(kW, kH);
    drawAll(whole, pictures);

    for (int threads : {1, 3, 4}) {
        RowWorkers workers(threads);
        for (int bandRows : {1, 7, 32, kH}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, bands of " << bandRows);
            QuadRasteriser banded;
            banded.resize(kW, kH);
            const int bands = (kH + bandRows - 1) / bandRows;
            workers.run(bands, [&](int band) {
                drawAll(banded, pictures,
                        {band * bandRows, std::min(kH, (band + 1) * bandRows) - 1});
            });
            EXPECT_TRUE(banded.pixels() == whole.pixels());
        }
    }
}

// However the rounds come, back to back or after the helpers went back to sleep, each piece
// runs once in its round; and the workers end at once while their helpers wait awake.
TEST(RowWorkers, RoundsAfterGapsRunEachPieceOnce) {
    using std::chrono::microseconds;
    const microseconds gaps[] = {microseconds{0}, RowWorkers::kLinger * 3, microseconds{50},
                                 RowWorkers::kLinger - microseconds{40}};
    RowWorkers workers(4);
    for (int round = 0; round < 24; ++round) {
        std::this_thread::sleep_for(gaps[round % 4]);
        const int pieces = 5 + round % 9;
        std::vector<std::atomic<int>> runs(static_cast<size_t>(pieces));
        workers.run(pieces, [&](int piece) {
            std::this_thread::sleep_for(microseconds{20});
            runs[static_cast<size_t>(piece)].fetch_add(1);
        });
        for (int i = 0; i < pieces; ++i)
            ASSERT_EQ(runs[static_cast<size_t>(i)].load(), 1)
                << "round " << round << " piece " << i;
    }
    RowWorkers lingering(3);
    lingering.run(6, [](int) {});
}

// Round after round on the same threads, each piece runs once, none is left out, and run
// returns only when all are done.
TEST(RowWorkers, EachPieceRunsOnceInEveryRound) {
    RowWorkers workers(4);
    EXPECT_EQ(workers.threads(), 4);
    for (int round = 0; round < 200; ++round) {
        const int pieces = round % 11;
        std::vector<std::atomic<int>> runs(static_cast<size_t>(pieces));
        workers.run(pieces, [&](int piece) { runs[static_cast<size_t>(piece)].fetch_add(1); });
        for (int i = 0; i < pieces; ++i)
            ASSERT_EQ(runs[static_cast<size_t>(i)].load(), 1)
                << "round " << round << " piece " << i;
    }
}
