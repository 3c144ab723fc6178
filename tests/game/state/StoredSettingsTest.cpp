#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "state/StoredSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

class StoredSettingsTest : public ::testing::Test {
  protected:
    std::string storePath() const { return dir_.path("settings"); }

    testing_support::TempDir dir_;
};

// One row per key: how the game reads it and the default a missing key reads as.
struct KeyRead {
    const char* key;
    std::function<long long()> read;
    long long defaultValue;
};

std::vector<KeyRead> keyReads() {
    return {
        {StoredSettings::kHighScore, [] { return StoredSettings::highScore(); }, 0},
        {StoredSettings::kTotalGoals, [] { return StoredSettings::totalGoals(); }, 0},
        // A missing language keeps the one in use: the host's device language.
        {StoredSettings::kLanguage, [] { return StoredSettings::language(7); }, 7},
        {StoredSettings::kLanguage, [] { return StoredSettings::language(0); }, 0},
        {StoredSettings::kStageCount, [] { return StoredSettings::stageCount(); }, 0},
        {StoredSettings::kSound, [] { return StoredSettings::soundOn(); }, 1},
        {StoredSettings::kReviewShown, [] { return StoredSettings::reviewShown(); }, 0},
        {StoredSettings::kFirstAutoLogin, [] { return StoredSettings::firstAutoLogin(); }, 1},
    };
}

TEST_F(StoredSettingsTest, MissingKeysReadAsTheirDefaults) {
    auto engine = testing_support::makeTestEngine(storePath());
    for (const KeyRead& k : keyReads()) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(k.read(), k.defaultValue);
    }
}

// Every write lands under its key and is on disk at once: a second run (a new engine on the
// same file) reads it back without anything else flushing in between.
TEST_F(StoredSettingsTest, EveryWriteIsStoredUnderItsKeyAndFlushedAtOnce) {
    struct Write {
        std::function<void()> write;
        const char* key;
        std::string text;
        std::function<long long()> readBack;
        long long value;
    };
    const std::vector<Write> writes = {
        {[] { StoredSettings::setHighScore(321); }, "QBHighScore", "321",
         [] { return StoredSettings::highScore(); }, 321},
        {[] { StoredSettings::setTotalGoals(4567); }, "ACHtotGoal", "4567",
         [] { return StoredSettings::totalGoals(); }, 4567},
        {[] { StoredSettings::setLanguage(11); }, "QBLang", "11",
         [] { return StoredSettings::language(3); }, 11},
        {[] { StoredSettings::setStageCount(5); }, "QBstageCount", "5",
         [] { return StoredSettings::stageCount(); }, 5},
        {[] { StoredSettings::setSoundOn(false); }, "QBsound", "false",
         [] { return StoredSettings::soundOn(); }, 0},
        {[] { StoredSettings::setReviewShown(true); }, "QBreviewShown", "true",
         [] { return StoredSettings::reviewShown(); }, 1},
        {[] { StoredSettings::setFirstAutoLogin(false); }, "firstAutoLogin", "false",
         [] { return StoredSettings::firstAutoLogin(); }, 0},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.key);
        std::vector<std::pair<std::string, std::string>> heard;
        {
            auto engine = testing_support::makeTestEngine(storePath());
            engine->store().setWriteObserver(
                [&](const std::string& k, const std::string& v) { heard.emplace_back(k, v); });
            w.write();
            EXPECT_EQ(w.readBack(), w.value);
            // Gone without a flush of its own: only the write's own flush saved it.
            fs::copy_file(storePath(), dir_.path("copy"), fs::copy_options::overwrite_existing);
        }
        const std::vector<std::pair<std::string, std::string>> expected = {{w.key, w.text}};
        EXPECT_EQ(heard, expected);
        fs::rename(dir_.path("copy"), storePath());
        auto engine = testing_support::makeTestEngine(storePath());
        EXPECT_EQ(w.readBack(), w.value);
    }
}

}  // namespace
