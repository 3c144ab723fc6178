/*
 * Fills two caches and checks which keys survive once a limit is passed: the first is held by its
 * number of entries, the second by the summed cost given to put. A successful find counts as a
 * use, so the order of the lookups decides what goes next.
 */
#include "engine/text/LruCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::LruCache;

TEST(LruCache, DropsTheLeastRecentlyUsedPastItsCountOrItsBudget) {
    LruCache<int> byCount(3, 1000);
    for (int i = 0; i < 3; ++i) byCount.put(std::to_string(i), i);
    ASSERT_TRUE(byCount.find("0"));  // now the most recently used
    byCount.put("3", 3);
    EXPECT_FALSE(byCount.find("1")) << "the least recently used goes first";
    EXPECT_EQ(*byCount.find("0"), 0);
    EXPECT_EQ(*byCount.find("3"), 3);
    EXPECT_EQ(byCount.size(), 3u);

    LruCache<int> byCost(100, 10);
    byCost.put("a", 1, 4);
    byCost.put("b", 2, 4);
    byCost.put("c", 3, 4);  // 12 > 10: "a" goes
    EXPECT_FALSE(byCost.find("a"));
    EXPECT_TRUE(byCost.find("b") && byCost.find("c"));
    byCost.put("huge", 4, 11);
    EXPECT_FALSE(byCost.find("huge")) << "dearer than the whole budget: not kept";
    EXPECT_TRUE(byCost.find("b") && byCost.find("c")) << "and nothing dropped for it";
    byCost.put("b", 5, 1);  // replaced: its old cost is given back
    // Replacing "b" leaves 1 + 4 = 5, and "d" brings the total to exactly 10, which still fits.
    byCost.put("d", 6, 5);
    EXPECT_EQ(*byCost.find("b"), 5);
    EXPECT_TRUE(byCost.find("c") && byCost.find("d"));
}

}  // namespace
