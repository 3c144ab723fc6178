/*
 * Checks what a newly built GameData holds, namely its stage table, plain fields and achievement
 * identifiers, and what building one does to the process-wide generator behind srand48 and
 * lrand48. Every construction reseeds that generator, so in the seed tests the order of
 * constructing, seeding and drawing is the point, and an extra GameData or draw in between would
 * change the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "state/GameData.h"

namespace {

TEST(GameData, StageTableHoldsEveryRowOfTheDesign) {
    struct Row {
        int normalBlocks, blockHP, ballItems, grayBlocks, glueBlocks;
        bool rowOnDescent;
    };
    // Values follow the order of Row's fields: row 9, {16, 9, 2, 1, 0, true}, means 16 normal
    // blocks of 9 HP, 2 ball items, 1 grey block, no glue block and a row on descent. The HP
    // equals the row's index throughout, and rowOnDescent is true from row 7 on.
    const Row expected[GameData::kStageCount] = {
        {0, 0, 0, 0, 0, false},  {4, 1, 1, 0, 0, false},  {6, 2, 1, 0, 0, false},
        {8, 3, 1, 0, 0, false},  {11, 4, 1, 0, 0, false}, {15, 5, 1, 0, 0, false},
        {20, 6, 1, 0, 0, false}, {10, 7, 2, 0, 0, true},  {15, 8, 1, 0, 0, true},
        {16, 9, 2, 1, 0, true},  {15, 10, 1, 2, 0, true}, {14, 11, 1, 3, 0, true},
        {16, 12, 2, 1, 1, true}, {15, 13, 1, 2, 1, true}, {14, 14, 1, 3, 1, true},
        {15, 15, 1, 1, 2, true}, {14, 16, 1, 2, 2, true}, {13, 17, 1, 3, 2, true},
        {14, 18, 1, 3, 2, true}, {15, 19, 1, 3, 2, true}, {15, 20, 1, 3, 2, true},
        {15, 21, 1, 3, 2, true}, {15, 22, 1, 3, 2, true}, {15, 23, 1, 3, 2, true},
        {15, 24, 1, 3, 2, true},
    };
    // The global record and a fresh one are built alike.
    GameData fresh;
    for (const GameData* data :
         {static_cast<const GameData*>(&g_Data), static_cast<const GameData*>(&fresh)}) {
        // Stops the test before the loop could index past a shorter table.
        ASSERT_EQ(data->stageTable.size(), 25u);
        for (int i = 0; i < GameData::kStageCount; ++i) {
            SCOPED_TRACE("stage " + std::to_string(i));
            const t_StageInfo& row = data->stageTable[i];
            EXPECT_EQ(row.normalBlocks, expected[i].normalBlocks);
            EXPECT_EQ(row.blockHP, expected[i].blockHP);
            EXPECT_EQ(row.ballItems, expected[i].ballItems);
            EXPECT_EQ(row.grayBlocks, expected[i].grayBlocks);
            EXPECT_EQ(row.glueBlocks, expected[i].glueBlocks);
            EXPECT_EQ(row.rowOnDescent, expected[i].rowOnDescent);
        }
    }
}

TEST(GameData, FieldsAfterConstruction) {
    GameData d;
    // Everything is widened to long long beside its name, so flags, numbers and atomics compare in
    // one go and a failure prints the names. The atomics need load() because they cannot be
    // copied.
    const std::vector<std::pair<const char*, long long>> fields = {
        {"language", d.language.load()},
        {"stageCount", d.stageCount},
        {"reviewShown", d.reviewShown},
        {"soundOn", d.soundOn},
        {"phoneCalled", d.phoneCalled.load()},
        {"firstAutoLogin", d.firstAutoLogin},
        {"gpgsLoginOK", d.gpgsLoginOK.load()},
        {"refreshTitle", d.refreshTitle.load()},
        {"score", d.score},
        {"bestScore", d.bestScore},
        {"ballCount", d.ballCount},
        {"stage", d.stage},
        {"ballItemCount", d.ballItemCount},
        {"newBestScore", d.newBestScore},
        {"totalGoals", d.totalGoals},
    };
    // Must keep the order of the list above. Four fields start at 1 instead of 0: soundOn,
    // firstAutoLogin, ballCount and stage.
    const std::vector<std::pair<const char*, long long>> expected = {
        {"language", 0},      {"stageCount", 0},     {"reviewShown", 0}, {"soundOn", 1},
        {"phoneCalled", 0},   {"firstAutoLogin", 1}, {"gpgsLoginOK", 0}, {"refreshTitle", 0},
        {"score", 0},         {"bestScore", 0},      {"ballCount", 1},   {"stage", 1},
        {"ballItemCount", 0}, {"newBestScore", 0},   {"totalGoals", 0},
    };
    EXPECT_EQ(fields, expected);
}

TEST(GameData, AchievementIdentifiersAreTenDistinctEighteenCharacterTokens) {
    std::set<std::string> seen;
    for (const std::string& id : g_Data.achievementIds) {
        SCOPED_TRACE(id);
        EXPECT_EQ(id.size(), 18u);
        for (char c : id)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
        // A set drops duplicates, so two equal identifiers among ten would leave nine and fail the
        // count below.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 10u);
    GameData fresh;
    EXPECT_EQ(fresh.achievementIds, g_Data.achievementIds);
}

// Construction seeds the block generator with the time in whole seconds, so the first draw
// after it is the first draw of srand48 at some second within the construction.
TEST(GameData, ConstructionSeedsTheBlockGeneratorWithTheTime) {
    // A known seed first: had the constructor not reseeded, the draw would be the first one of
    // 12345 and not that of a current second.
    srand48(12345);
    const std::time_t before = std::time(nullptr);
    GameData d;
    const long drawn = lrand48();
    const std::time_t after = std::time(nullptr);
    bool matched = false;
    // The clock may tick during construction, so each second from before to after is tried;
    // usually that is one, at times two.
    for (std::time_t t = before; t <= after; ++t) {
        srand48(static_cast<long>(t));
        matched = matched || lrand48() == drawn;
    }
    EXPECT_TRUE(matched);
}

// A seed from the command line (through the registration) re-seeds after the time seed.
TEST(GameData, AGivenSeedReplacesTheTimeSeed) {
    const engine::AppRegistration app = engine::applicationRegistration();
    ASSERT_TRUE(app.seed);
    GameData seededByTime;
    // Called after the construction, which would otherwise overwrite the given seed with the time.
    // Five draws then have to equal the first five after a direct srand48 with the same number.
    app.seed(424242);
    std::vector<long> drawn;
    for (int i = 0; i < 5; ++i) drawn.push_back(lrand48());
    srand48(424242);
    std::vector<long> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(lrand48());
    EXPECT_EQ(drawn, expected);
}

}  // namespace
