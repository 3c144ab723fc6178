#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "engine/core/Math.h"

using engine::Vec2;

namespace {

// Any finite vector but zero has a direction, however long or short: squaring its
// components in float would overflow past 1.8e19 (or vanish below 1e-19) and lose it.
TEST(Vec2, NormalisesAndMeasuresEveryFiniteVector) {
    const Vec2 cases[] = {
        {1e20f, 1e20f},    {FLT_MAX, FLT_MAX}, {-FLT_MAX, 1},        {3e38f, -2e38f},
        {1e30f, 0},        {0, -1e25f},        {1e-30f, 1e-30f},     {-FLT_MIN, 0},
        {1e-45f, -1e-45f}, {2e19f, 1e-30f},    {4e19f - 240, 3e19f},
    };
    for (const Vec2& v : cases) {
        SCOPED_TRACE(testing::Message() << v.x << "," << v.y);
        const double len = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
        const Vec2 n = v.normalized();
        EXPECT_NEAR(n.x, v.x / len, 1e-6);
        EXPECT_NEAR(n.y, v.y / len, 1e-6);
        if (len >= FLT_MIN && len <= FLT_MAX) {  // a length that float can hold
            EXPECT_NEAR(v.length() / len, 1, 1e-6);
        }
    }
    EXPECT_EQ(Vec2(0, 0).normalized(), Vec2(0, 0));
    EXPECT_EQ(Vec2(0, 0).length(), 0);
}

// Ordinary vectors keep the old results bit for bit: a replay's trace depends on them.
TEST(Vec2, OrdinaryVectorsGiveTheSameBitsAsSquaringInFloat) {
    std::mt19937 gen(20);
    std::uniform_real_distribution<float> coord(-2000, 2000);
    std::uniform_real_distribution<float> exponent(-18, 18);
    for (int i = 0; i < 100000; ++i) {
        const float scale = std::pow(10.0f, exponent(gen));
        const Vec2 v{coord(gen) * scale, coord(gen) * scale};
        const float l = std::sqrt(v.x * v.x + v.y * v.y);
        if (!(l > 0) || !std::isnormal(v.x * v.x + v.y * v.y)) continue;
        ASSERT_EQ(v.length(), l) << v.x << "," << v.y;
        ASSERT_EQ(v.normalized(), Vec2(v.x / l, v.y / l)) << v.x << "," << v.y;
    }
}

}  // namespace
