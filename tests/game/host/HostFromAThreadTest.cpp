// The host's entry points fed every extreme value from a thread of its own while the game
// runs: the title screen with the player stepping through the languages, new title screens
// one after another, and a match. Nothing crashes; the text table always holds one whole
// language, the one the game last chose (an unknown index from the host changes no text);
// what is stored and shown agrees with it; the screen shows the last sign-in state once the
// host is quiet.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "host/HostEntryPoints.h"
#include "match/Scene_Game.h"
#include "screens/Scene_Title.h"
#include "state/GameData.h"
#include "state/StoredSettings.h"
#include "tests/game/screens/ScreenFixture.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

using engine::Vec2;
using screens_test::buttonAt;
using screens_test::frameOf;
using screens_test::texts;

constexpr Vec2 kLanguage{435, 640}, kSignIn{360, 50}, kStart{240, 255};
constexpr int kKorean = 0, kGerman = 6;

// Texts 1 to 21 of every language, from a table of its own.
const std::vector<std::vector<std::string>>& everyLanguage() {
    static const std::vector<std::vector<std::string>> languages = [] {
        std::vector<std::vector<std::string>> out;
        GAME_INFO_TEXT table;
        for (int k = 0; k < GAME_INFO_TEXT::kLanguageCount; ++k) {
            table.textsetting(k);
            out.emplace_back();
            for (int id = 1; id <= GAME_INFO_TEXT::kTextCount; ++id)
                out.back().push_back(table.Get_Text(id));
        }
        return out;
    }();
    return languages;
}

// The language whose texts 1 to 21 the game's table holds, or -1 when it holds a mixture.
int wholeLanguage() {
    const auto& languages = everyLanguage();
    for (size_t k = 0; k < languages.size(); ++k) {
        bool all = true;
        for (int id = 1; id <= GAME_INFO_TEXT::kTextCount && all; ++id)
            all = languages[k][id - 1] == g_TEXT.Get_Text(id);
        if (all) return static_cast<int>(k);
    }
    return -1;
}

// The marker in slot 0 and for every text ID outside the table.
void expectMarkers() {
    for (int id : {0, -1, 30, INT_MIN, INT_MAX})
        EXPECT_STREQ(g_TEXT.Get_Text(id), GAME_INFO_TEXT::kMarker) << "text ID " << id;
}

// The host on a thread of its own, calling the entry points with every extreme value as fast
// as it can until it is stopped; it leaves a known last state behind.
class Host {
  public:
    explicit Host(bool signIns) : signIns_(signIns) {
        thread_ = std::thread([this] {
            const int values[] = {-1, 14, INT_MIN, INT_MAX, 0, 13, 7, INT_MAX - 1, -14};
            for (unsigned i = 0; !stop_.load(); ++i) {
                if (paused_.load()) {
                    idle_ = true;
                    std::this_thread::yield();
                    continue;
                }
                idle_ = false;
                cppSetLanguage(values[i % std::size(values)]);
                cppPhoneCalled(i % 3 == 0);
                if (signIns_.load()) cppSetGPGSLoginOK(i % 2 == 0);
            }
            cppSetLanguage(INT_MAX);
            cppPhoneCalled(false);
            cppSetGPGSLoginOK(true);
        });
    }
    ~Host() { stop(); }
    void signIns(bool on) { signIns_ = on; }
    // Holds the host still until resume(): returns once it has stopped writing.
    void pause() {
        paused_ = true;
        while (!idle_.load() && thread_.joinable()) std::this_thread::yield();
    }
    void resume() {
        idle_ = false;
        paused_ = false;
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::atomic<bool> stop_{false}, signIns_, paused_{false}, idle_{false};
    std::thread thread_;
};

class HostFromAThread : public screens_test::ScreenFixture {
  protected:
    bool ratingMarkShown() const {
        for (engine::Node* n : layer()->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(n))
                if (s->frameName() == "mark_rate(64x76).png") return true;
        return false;
    }
    // What the title's button layer shows (the language box the button puts up lies over
    // it, outside it).
    std::vector<std::string> shownTitleTexts() const {
        for (engine::Node* n : layer()->children())
            if (dynamic_cast<engine::Layer*>(n)) return texts(n);
        return {};
    }
    // The title's two lines and the start button's label in the table's language.
    std::vector<std::string> titleTexts() const {
        const auto& shown = everyLanguage()[wholeLanguage()];
        return {shown[0], shown[1], shown[2]};
    }
};

TEST_F(HostFromAThread, TheTitleAndItsLanguageButtonKeepOneLanguageTheGameChose) {
    everyLanguage();
    startAtTitle();
    int chosen = wholeLanguage(), shownPresses = 0;
    ASSERT_GE(chosen, 0);
    Host host(false);
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // The language button now and then, whatever the host has just written. Each press
        // stores the index after the host's, never one past the last language (above it
        // comes the first, so INT_MAX cannot overflow); one of the fourteen is shown, a
        // negative one leaves the texts as they were.
        if (frame < 200 && frame % 5 == 0) {
            tap(kLanguage);
            const int stored = storedInt(StoredSettings::kLanguage, INT_MAX);
            ASSERT_LT(stored, GAME_INFO_TEXT::kLanguageCount) << "stored past the last language";
            if (stored >= 0) {
                chosen = stored;
                ++shownPresses;
            }
        }
        // Sign-in reports rebuild the title's buttons, and so cancel a press under way: they
        // come only in the second half, when the buttons are left alone.
        host.signIns(frame >= 200);
        step();
        ASSERT_EQ(wholeLanguage(), chosen) << "the texts are not those the game chose";
        ASSERT_EQ(running(), "Scene_Title");
        // Rebuilt in the frame after the press: the labels are the table's.
        if (frame < 200 && frame % 5 == 0) {
            ASSERT_EQ(shownTitleTexts(), titleTexts());
        }
    }
    EXPECT_GT(shownPresses, 0);
    expectMarkers();
    host.stop();
    step(2);
    EXPECT_EQ(frameOf(buttonAt(layer(), kSignIn)), "btn_out.png");
    EXPECT_EQ(wholeLanguage(), chosen);
    // A last press after the host left an index above the last starts again at the first.
    ASSERT_EQ(g_Data.language, INT_MAX);
    tap(kLanguage);
    EXPECT_EQ(g_Data.language, 0);
    EXPECT_EQ(wholeLanguage(), 0);
    EXPECT_EQ(storedInt(StoredSettings::kLanguage, -1), 0);
}

// Each new title reads the language once: its texts and its rating mark (Korean only) come
// from the same value, even while the host rewrites it between the two.
TEST_F(HostFromAThread, NewTitlesShowOneLanguageAndTheMarkOnlyWithKorean) {
    everyLanguage();
    startAtTitle();
    Host host(true);
    int korean = 0;
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE(testing::Message() << "title " << n);
        // Nothing stored for the first half, the device language decides; then German.
        if (n == 150) StoredSettings::setLanguage(kGerman);
        // Now and then the host is held still on Korean, so that the mark's own case comes
        // however the threads are scheduled on a loaded machine.
        const bool heldOnKorean = n < 150 && n % 25 == 0;
        if (heldOnKorean) {
            host.pause();
            cppSetLanguage(kKorean);
        }
        engine_->director().replaceScene(Scene_Title::createScene());
        step();
        if (heldOnKorean) {
            EXPECT_EQ(wholeLanguage(), kKorean);
            EXPECT_TRUE(ratingMarkShown()) << "no rating mark over Korean texts";
            host.resume();
        }
        ASSERT_EQ(running(), "Scene_Title");
        const int shown = wholeLanguage();
        ASSERT_GE(shown, 0) << "the texts are a mixture of languages";
        if (n >= 150) {
            ASSERT_EQ(shown, kGerman);
        }
        if (ratingMarkShown()) {
            ASSERT_EQ(shown, kKorean) << "a rating mark over other texts";
        }
        korean += shown == kKorean;
        ASSERT_EQ(shownTitleTexts(), titleTexts());
    }
    expectMarkers();
    EXPECT_GE(korean, 6);
}

// A match under the host's reports: every volley ends, the texts stay those of the title it
// was started from, and the next title shows the stored language.
TEST_F(HostFromAThread, AMatchRunsOnUnderTheHostsReports) {
    everyLanguage();
    StoredSettings::setLanguage(kGerman);
    startAtTitle();
    ASSERT_EQ(wholeLanguage(), kGerman);
    // Sign-in reports would rebuild the title's buttons under the press: they start in the
    // match.
    Host host(false);
    tap(kStart);
    ASSERT_EQ(running(), "Scene_Game");
    host.signIns(true);
    auto* game = dynamic_cast<Scene_Game*>(layer());
    ASSERT_NE(game, nullptr);
    for (int volley = 0; volley < 5 && !game->gameOver(); ++volley) {
        SCOPED_TRACE(testing::Message() << "volley " << volley);
        tap({game->goalX(), 600});
        int frames = 0;
        while (game->ballsInPlay() && !game->gameOver()) {
            ASSERT_LT(++frames, 60 * 60) << "the volley did not end";
            step();
            ASSERT_EQ(wholeLanguage(), kGerman);
        }
    }
    engine_->director().replaceScene(Scene_Title::createScene());
    step();
    EXPECT_EQ(wholeLanguage(), kGerman);
    EXPECT_EQ(shownTitleTexts(), titleTexts());
    expectMarkers();
}

}  // namespace
