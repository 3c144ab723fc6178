#pragma once

#include <array>
#include <atomic>
#include <string>

#include "state/t_StageInfo.h"

// Everything that outlives one screen. The host may write `language`, `phoneCalled`,
// `gpgsLoginOK` and `refreshTitle` from its own threads, hence the atomics; the rest belongs
// to the engine's thread. A sign-in report stores `gpgsLoginOK` and then `refreshTitle` with
// release, so a reader loads `refreshTitle` with acquire first and `gpgsLoginOK` after it.
class GameData {
  public:
    static constexpr int kStageCount = 25;
    static constexpr int kAchievementCount = 10;

    // Seeds the block generator with the current time and builds the stage table.
    GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    std::atomic<int> language{0};
    int stageCount = 0;
    bool reviewShown = false;
    bool soundOn = true;
    std::atomic<bool> phoneCalled{false};
    bool firstAutoLogin = true;
    std::atomic<bool> gpgsLoginOK{false};
    std::atomic<bool> refreshTitle{false};
    int score = 0;
    int bestScore = 0;
    int ballCount = 1;
    int stage = 1;
    std::array<t_StageInfo, kStageCount> stageTable{};
    int ballItemCount = 0;
    bool newBestScore = false;
    std::array<std::string, kAchievementCount> achievementIds;
    int totalGoals = 0;
};

extern GameData g_Data;
