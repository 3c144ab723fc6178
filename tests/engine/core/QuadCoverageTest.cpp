#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/QuadCoverage.h"

using namespace engine;

namespace {

constexpr int kW = 61, kH = 53;

// Whether pixel centre (cx, cy) is inside the quad, edge by edge, with the inside on each
// edge's left whatever the winding and a centre exactly on an edge belonging to the edges
// going down or, level, going left: the rule every pixel of a quad's rows is covered by.
bool covers(const std::array<Vec2, 4>& p, float cx, float cy) {
    std::array<Vec2, 4> q = p;
    const Vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    if (e1.x * e2.y - e1.y * e2.x < 0) std::swap(q[1], q[3]);
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = q[i], b = q[(i + 1) % 4];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float w = dx * (cy - a.y) - dy * (cx - a.x);
        if (w < 0 || (w == 0 && !(dy > 0 || (dy == 0 && dx < 0)))) return false;
    }
    return true;
}

std::array<Vec2, 4> quad(Vec2 centre, float w, float h, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    const Vec2 local[4] = {{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}};
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i)
        out[i] = {centre.x + local[i].x * c - local[i].y * s,
                  centre.y + local[i].x * s + local[i].y * c};
    return out;
}

}  // namespace

// Each row's span, alone or four rows at once, is exactly the run of pixels whose centres
// the quad covers: turned quads, unturned ones with corners and edges on pixel centres
// (where the tie rule decides), mirrored ones, slivers, and quads partly off the surface.
TEST(QuadCoverage, ARowsSpanIsEveryPixelWhoseCentreIsInside) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-15, kW + 15), side(0.05f, 50), turn(0, 6.3f);
    int rows = 0, ties = 0;
    for (int n = 0; n < 4000; ++n) {
        const int kind = n % 4;
        Vec2 centre{pos(rng), pos(rng)};
        float w = side(rng), h = side(rng), a = turn(rng);
        if (kind == 1) a = 0;
        if (kind == 2) {  // every corner on a pixel centre or a pixel's edge
            centre = {std::round(centre.x * 2) / 2, std::round(centre.y * 2) / 2};
            w = std::round(w), h = std::round(h), a = 0;
        }
        std::array<Vec2, 4> p = quad(centre, w, h, a);
        if (kind == 3) std::swap(p[0], p[1]), std::swap(p[2], p[3]);  // mirrored
        const QuadCoverage cover(p, kW, kH);
        std::array<int, 4> starts{}, ends{};
        unsigned some = 0;
        for (int y = 0; y < kH; ++y) {
            int first = kW, last = -1;
            for (int x = 0; x < kW; ++x)
                if (covers(p, x + 0.5f, y + 0.5f)) first = std::min(first, x), last = x;
            // Rows outside the quad's are asked too: they have none.
            int xs = 0, xe = -1;
            const bool any = !cover.empty() && cover.span(y, xs, xe);
            if (y % 4 == 0) some = cover.empty() ? 0 : cover.spans4(y, starts, ends);
            const bool four = some >> (y % 4) & 1;
            ASSERT_EQ(any, last >= 0) << "quad " << n << " row " << y;
            ASSERT_EQ(four, any) << "quad " << n << " row " << y;
            if (!any) continue;
            ASSERT_EQ(xs, first) << "quad " << n << " row " << y;
            ASSERT_EQ(xe, last) << "quad " << n << " row " << y;
            ASSERT_EQ(starts[y % 4], first) << "quad " << n << " row " << y << " of four";
            ASSERT_EQ(ends[y % 4], last) << "quad " << n << " row " << y << " of four";
            ++rows;
            if (kind == 2) ++ties;
        }
    }
    EXPECT_GT(rows, 20000);
    EXPECT_GT(ties, 3000);
}
