// The game killed at random moments while it keeps setting a new best score: whatever the
// moment, the settings file still reads (nothing is moved aside as damaged) and holds a best
// score no lower than the last one whose flush had returned before the kill.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine/director/Engine.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/KeyValueStore.h"
#include "state/GameData.h"
#include "state/StoredSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

namespace {

constexpr int kKills = 200;

constexpr int kLargestStep = 7;

// The writer, in the child: the game's own settings calls on a headless engine, a new best
// score again and again between the other writes a match makes, each reported on `report`
// as soon as its flush has returned.
// A writer that does not own the folder writes nothing, so reports nothing.
[[noreturn]] void keepSettingBestScores(const std::string& store, int report) {
    auto engine = testing_support::makeTestEngine(store, 1);
    const bool owner = engine->store().ownsFolder();
    int best = StoredSettings::highScore();
    for (int n = 0;; ++n) {
        best += 1 + n % kLargestStep;
        StoredSettings::setHighScore(best);
        if (owner && ::write(report, &best, sizeof best) != sizeof best) ::_exit(3);
        StoredSettings::setTotalGoals(n);
        if (n % 3 == 0) StoredSettings::setSoundOn(n % 2 == 0);
    }
}

TEST(StoreKill, EveryKillLeavesAReadableStoreWithTheLastFlushedBestOrHigher) {
    testing_support::TempDir dir;
    const std::string store = dir.path() + "/settings";
    std::mt19937 random(14);
    int lastFlushed = 0, killsDuringWrites = 0, killsMidFlush = 0;
    // What the file held after the kill before: the next writer starts from it, and it may be
    // a write past the last reported one (a kill between a flush and its report).
    int previousKept = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        std::fflush(nullptr);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            keepSettingBestScores(store, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // One kill in ten anywhere from the start-up on; the rest among the writes, once the
        // first of them is through.
        int value = 0, reported = 0;
        if (kill % 10 != 0 && ::read(pipeFds[0], &value, sizeof value) == sizeof value) {
            lastFlushed = value;
            ++reported;
        }
        ::usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;
        while (::read(pipeFds[0], &value, sizeof value) == sizeof value) {
            lastFlushed = value;
            ++reported;
        }
        ::close(pipeFds[0]);
        killsDuringWrites += reported > 0;

        // A temporary file left behind: the kill fell inside a flush, before its rename.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (engine::AtomicFile::isTemporaryName(entry.path().filename().string(), "settings")) {
                ++killsMidFlush;
                break;
            }
        engine::KeyValueStore reread(store);
        const int kept = reread.getInt(StoredSettings::kHighScore, 0);
        EXPECT_GE(kept, lastFlushed);
        // At most the one write under way when the kill came, past the best reported or the
        // best the writer found on file: nothing made up.
        EXPECT_LE(kept, std::max(lastFlushed, previousKept) + kLargestStep);
        previousKept = kept;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ASSERT_EQ(entry.path().string().find(".bad"), std::string::npos)
                << "the store was found damaged: " << entry.path();
    }
    std::printf(
        "%d kills, %d of them after writes began, %d inside a flush; last flushed best %d\n",
        kKills, killsDuringWrites, killsMidFlush, lastFlushed);
    EXPECT_GT(killsDuringWrites, kKills / 2) << "most kills must land among the writes";
}

// Three games started together on one folder and killed together, again and again: one owns
// the folder and writes, the others read and write nothing, so no write undoes another and
// the file is never empty, damaged or behind the best the owner had flushed.
TEST(StoreKill, ThreeGamesOnOneFolderKilledTogetherNeverLoseTheBest) {
    constexpr int kRounds = 60, kWriters = 3;
    testing_support::TempDir dir;
    const std::string store = dir.path() + "/settings";
    std::mt19937 random(3);
    int lastFlushed = 0, roundsWithAnOwner = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        std::fflush(nullptr);
        pid_t children[kWriters];
        for (pid_t& child : children) {
            child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(pipeFds[0]);
                keepSettingBestScores(store, pipeFds[1]);
            }
        }
        ::close(pipeFds[1]);
        // One round in ten killed anywhere from the start-up on; the rest once the owner's
        // writes have begun.
        int value = 0, reported = 0;
        if (round % 10 != 0 && ::read(pipeFds[0], &value, sizeof value) == sizeof value) {
            lastFlushed = std::max(lastFlushed, value);
            ++reported;
        }
        ::usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        for (pid_t child : children) ASSERT_EQ(::kill(child, SIGKILL), 0);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "a writer stopped by itself, status " << status;
        }
        while (::read(pipeFds[0], &value, sizeof value) == sizeof value) {
            lastFlushed = std::max(lastFlushed, value);
            ++reported;
        }
        ::close(pipeFds[0]);
        roundsWithAnOwner += reported > 0;

        std::error_code ec;
        if (std::filesystem::exists(store, ec))
            ASSERT_GT(std::filesystem::file_size(store, ec), 0u) << "the settings file is empty";
        else
            ASSERT_EQ(lastFlushed, 0) << "the settings file is gone";
        engine::KeyValueStore reread(store);
        const int kept = reread.getInt(StoredSettings::kHighScore, 0);
        EXPECT_GE(kept, lastFlushed);
        EXPECT_LE(kept, lastFlushed + kLargestStep);
        lastFlushed = std::max(lastFlushed, kept);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ASSERT_EQ(entry.path().string().find(".bad"), std::string::npos)
                << "the store was found damaged: " << entry.path();
    }
    std::printf("%d rounds of %d writers, %d with flushes before the kill; best %d\n", kRounds,
                kWriters, roundsWithAnOwner, lastFlushed);
    EXPECT_GT(roundsWithAnOwner, kRounds / 2);
}

}  // namespace
