#include "state/GameData.h"

#include <cstdlib>
#include <ctime>

#include "state/AchievementIds.h"

GameData g_Data;

namespace {

// The stage table by column, one entry per stage (row 0 is never played).
constexpr int kNormalBlocks[GameData::kStageCount] = {
    0, 4, 6, 8, 11, 15, 20, 10, 15, 16, 15, 14, 16, 15, 14, 15, 14, 13, 14, 15, 15, 15, 15, 15, 15};
constexpr int kBallItems[GameData::kStageCount] = {0, 1, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 2,
                                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int kGrayBlocks[GameData::kStageCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1,
                                                    2, 3, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3};
constexpr int kGlueBlocks[GameData::kStageCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                                    1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
// From this stage on a new row enters on every descent.
constexpr int kFirstStageWithDescentRow = 7;

}  // namespace

GameData::GameData() {
    // Block placement draws from lrand48; a seed given on the command line re-seeds later.
    srand48(static_cast<long>(std::time(nullptr)));
    for (int i = 0; i < kStageCount; ++i) {
        stageTable[i] = t_StageInfo{kNormalBlocks[i], i,
                                    kBallItems[i],    kGrayBlocks[i],
                                    kGlueBlocks[i],   i >= kFirstStageWithDescentRow};
    }
    for (int i = 0; i < kAchievementCount; ++i) achievementIds[i] = kAchievementIds[i];
}
