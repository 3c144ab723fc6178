#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/sdl/QuadRasteriser.h"

using namespace engine;

namespace {

// Odd sizes, so that rows end at every place of a vector's lanes.
constexpr int kW = 101, kH = 77;

using Path = QuadRasteriser::SpanPath;

// Pictures with every kind of texel: opaque, translucent, clear, sharp steps. The last is
// made by hand and not premultiplied as it should be (colour over alpha, colour with no
// alpha): a sum past 255 must wrap as the portable loop wraps it.
std::vector<PackedPicture> pictures() {
    std::vector<PackedPicture> out;
    std::mt19937 rng(7);
    for (auto [w, h] : {std::pair{16, 16}, {37, 23}, {1, 1}, {3, 90}, {64, 2}}) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = img.pixel(x, y);
                const unsigned kind = rng() % 4;
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(rng());
                p[3] = kind == 0 ? 0 : kind == 1 ? static_cast<uint8_t>(rng()) : 255;
            }
        out.push_back(PackedPicture::of(img));
    }
    PackedPicture odd{5, 4, {}};
    for (uint32_t p :
         {0x00FFFFFFu, 0x01FFFFFFu, 0xFF000000u, 0x80FF8040u, 0x7FFFFFFFu, 0u,          0xFFFFFFFFu,
          0x10203040u, 0x00000001u, 0xFE01FE01u, 0x80808080u, 0x40FF00FFu, 0xC0C0C0C0u, 0x01010101u,
          0xFFFF0000u, 0x00FF0000u, 0x3F3F3F3Fu, 0x90909090u, 0x0000FF00u, 0xA0B0C0D0u})
        odd.pixels.push_back(p);
    out.push_back(odd);
    return out;
}

std::array<Vec2, 4> turned(Vec2 centre, float w, float h, float degrees) {
    const float a = degrees / kDegreesPerRadian, c = std::cos(a), s = std::sin(a);
    std::array<Vec2, 4> out;
    const Vec2 local[4] = {{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}};
    for (int i = 0; i < 4; ++i)
        out[i] = {centre.x + local[i].x * c - local[i].y * s,
                  centre.y + local[i].x * s + local[i].y * c};
    return out;
}

struct Quad {
    std::string what;
    int picture;                  // -1: a fill
    std::array<Vec2, 4> corners;  // surface pixels, y down
    Rect uv;
    Color4B colour;
};

// The cases where vector loops go wrong: spans of every length about a vector's width, edges
// of the surface, slivers, turned quads, texels at the picture's last row and column, and
// colours and alphas at their ends.
std::vector<Quad> table() {
    std::vector<Quad> q;
    for (int len = 1; len <= 19; ++len)
        q.push_back({"a span of " + std::to_string(len),
                     0,
                     turned({len / 2.0f + 3 + len * 0.37f, 4.0f + len * 3.9f}, float(len), 3, 0),
                     {0, 0, 16, 16},
                     {}});
    q.push_back({"off the left edge", 1, turned({-3, 40}, 30, 20, 17), {0, 0, 37, 23}, {}});
    q.push_back({"off the right edge", 1, turned({kW + 2.5f, 30}, 30, 20, -8), {0, 0, 37, 23}, {}});
    q.push_back({"off the top", 0, turned({50, -4}, 40, 20, 33), {0, 0, 16, 16}, {}});
    q.push_back({"off the bottom", 0, turned({50, kH + 3.0f}, 40, 20, 95), {0, 0, 16, 16}, {}});
    q.push_back({"over the whole surface and more",
                 1,
                 turned({50, 38}, 180, 150, 12),
                 {0, 0, 37, 23},
                 {255, 255, 255, 200}});
    q.push_back({"a sliver across", -1, turned({50, 20}, 95, 0.6f, 2), {}, {10, 250, 90, 255}});
    q.push_back({"a sliver down", 4, turned({20, 40}, 0.8f, 70, 1), {0, 0, 64, 2}, {}});
    q.push_back({"a picture on a sliver", 1, turned({40, 50}, 70, 0.001f, 37), {0, 0, 37, 23}, {}});
    q.push_back({"magnified", 2, turned({60, 60}, 40, 30, 21), {0, 0, 1, 1}, {}});
    q.push_back({"a tall picture squeezed", 3, turned({70, 35}, 30, 12, -66), {0, 0, 3, 90}, {}});
    q.push_back({"the last texels, stretched", 1, turned({30, 30}, 50, 50, 0), {30, 18, 7, 5}, {}});
    q.push_back({"mirrored", 1, {Vec2{60, 10}, {30, 10}, {30, 40}, {60, 40}}, {0, 0, 37, 23}, {}});
    // Unturned quads sample one pair of texel rows a row, from whole vectors when eight pixels
    // take at most sixteen columns: a match's pictures, drawn at about half their size.
    q.push_back(
        {"unturned, shrunk 1.8 times", 1, turned({50, 40}, 20.5f, 12.7f, 0), {0, 0, 37, 23}, {}});
    q.push_back(
        {"unturned, shrunk 3 times", 1, turned({50, 40}, 12.3f, 7.6f, 0), {0, 0, 37, 23}, {}});
    q.push_back({"unturned, mirrored, shrunk",
                 1,
                 {Vec2{61, 10}, {40.5f, 10}, {40.5f, 22}, {61, 22}},
                 {0, 0, 37, 23},
                 {}});
    q.push_back({"unturned, the picture's last columns and rows",
                 1,
                 turned({40, 40}, 60, 30, 0),
                 {21, 15, 16, 8},
                 {255, 255, 255, 200}});
    q.push_back({"unturned, one column", 3, turned({40, 40}, 50, 20, 0), {1, 0, 1, 90}, {}});
    q.push_back({"upside down", 0, turned({45, 45}, 25, 25, 180), {0, 0, 16, 16}, {}});
    q.push_back({"not premultiplied, plain", 5, turned({50, 40}, 60, 44, 9), {0, 0, 5, 4}, {}});
    q.push_back({"not premultiplied, tinted",
                 5,
                 turned({40, 30}, 50, 40, -30),
                 {0, 0, 5, 4},
                 {200, 100, 50, 180}});
    for (Color4B c : {Color4B{255, 255, 255, 1},
                      {255, 255, 255, 254},
                      {255, 255, 255, 128},
                      {0, 0, 0, 255},
                      {254, 255, 255, 255},
                      {255, 0, 0, 1},
                      {1, 2, 3, 250},
                      {255, 255, 255, 255}})
        q.push_back({"tinted " + std::to_string(c.r) + "," + std::to_string(c.a),
                     0,
                     turned({50.5f, 38.5f}, 70, 50, c.a * 0.7f),
                     {0, 0, 16, 16},
                     c});
    for (Color4B c : {Color4B{255, 255, 255, 1}, {17, 200, 90, 254}, {0, 0, 0, 255}, {9, 9, 9, 3}})
        q.push_back({"filled " + std::to_string(c.a), -1, turned({50, 38}, 33, 61, 44), {}, c});
    return q;
}

// Random quads of every size, turn and tint, many partly off the surface; or unturned ones
// (upright or upside down, some mirrored).
std::vector<Quad> randomQuads(unsigned seed, int count, bool unturned = false) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-20, kW + 20), y(-20, kH + 20), side(0.3f, 60),
        turn(0, 360), unit(0, 1);
    const int sizes[][2] = {{16, 16}, {37, 23}, {1, 1}, {3, 90}, {64, 2}, {5, 4}};
    std::vector<Quad> q;
    for (int i = 0; i < count; ++i) {
        const int picture = static_cast<int>(rng() % 7) - 1;
        Rect uv;
        if (picture >= 0) {
            const float w = static_cast<float>(sizes[picture][0]);
            const float h = static_cast<float>(sizes[picture][1]);
            const float u0 = std::floor(unit(rng) * w * 0.5f),
                        v0 = std::floor(unit(rng) * h * 0.5f);
            uv = Rect(u0, v0, std::max(1.0f, std::floor(unit(rng) * (w - u0)) + 1),
                      std::max(1.0f, std::floor(unit(rng) * (h - v0)) + 1));
        }
        const auto byte = [&] { return static_cast<uint8_t>(rng()); };
        Color4B c{255, 255, 255, 255};
        if (rng() % 3 == 0) c.a = byte();
        if (rng() % 3 == 0) c = {byte(), byte(), byte(), c.a};
        const float degrees = unturned ? 180.0f * static_cast<float>(rng() % 2) : turn(rng);
        q.push_back({"random " + std::to_string(i), picture,
                     turned({x(rng), y(rng)}, side(rng), side(rng), degrees), uv, c});
        if (unturned && rng() % 3 == 0) {
            std::swap(q.back().corners[0], q.back().corners[1]);
            std::swap(q.back().corners[2], q.back().corners[3]);
        }
    }
    return q;
}

std::vector<uint32_t> draw(Path path, const std::vector<Quad>& quads,
                           const std::vector<PackedPicture>& pics, Color4B clear) {
    QuadRasteriser r;
    r.setPath(path);
    r.resize(kW, kH);
    r.clear(clear);
    for (const Quad& q : quads)
        r.drawQuad(q.picture < 0 ? nullptr : &pics[q.picture], q.corners, q.uv, q.colour);
    return r.pixels();
}

// Where two frames first differ, or nothing.
std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
    for (size_t i = 0; i < want.size(); ++i)
        if (got[i] != want[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel %zu,%zu: %08x against %08x", i % kW, i / kW,
                          got[i], want[i]);
            return text;
        }
    return "";
}

}  // namespace

// Each row loop this machine has draws every quad of the table, one at a time over an opaque
// and over a clear surface, and then many random quads over one another, to the very pixels
// the portable loop draws.
TEST(RasteriserPaths, EveryRowLoopDrawsThePortablePixelsBitForBit) {
    const std::vector<PackedPicture> pics = pictures();
    std::vector<Path> paths;
    for (Path p : {Path::Sse2, Path::Avx2, Path::Avx512})
        if (QuadRasteriser::hasPath(p)) paths.push_back(p);
#if defined(__x86_64__)
    ASSERT_FALSE(paths.empty()) << "every x86-64 has SSE2";
#endif
    for (Path path : paths) {
        SCOPED_TRACE(path == Path::Sse2 ? "SSE2" : path == Path::Avx2 ? "AVX2" : "AVX-512");
        for (Color4B clear :
             {Color4B{30, 60, 90, 255}, Color4B{0, 0, 0, 0}, Color4B{200, 10, 10, 77}})
            for (const Quad& q : table()) {
                const auto want = draw(Path::Portable, {q}, pics, clear);
                const auto got = draw(path, {q}, pics, clear);
                ASSERT_EQ(firstDifference(got, want), "") << q.what << " over " << int(clear.a);
            }
        for (unsigned seed = 1; seed <= 10; ++seed) {
            const bool unturned = seed > 6;
            const std::vector<Quad> quads = randomQuads(seed, 120, unturned);
            EXPECT_EQ(firstDifference(draw(path, quads, pics, {30, 60, 90, 255}),
                                      draw(Path::Portable, quads, pics, {30, 60, 90, 255})),
                      "")
                << (unturned ? "unturned " : "") << "random quads of seed " << seed;
        }
    }
}
