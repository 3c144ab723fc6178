// The host's entry points fed every extreme value from a thread of its own while the game
// runs its title screen and the player steps through the languages: nothing crashes, the
// text table always holds one whole language (an unknown index leaves the one before), and
// the screen shows the last sign-in state once the host is quiet.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "host/HostEntryPoints.h"
#include "state/GameData.h"
#include "tests/game/screens/ScreenFixture.h"
#include "text/GAME_INFO_TEXT.h"

namespace {

using engine::Vec2;
using screens_test::buttonAt;
using screens_test::frameOf;

constexpr Vec2 kLanguage{435, 640}, kSignIn{360, 50};

class HostFromAThread : public screens_test::ScreenFixture {};

// The language whose texts 1 to 21 the table holds, or -1 when it holds a mixture.
int wholeLanguage(const std::vector<std::vector<std::string>>& languages) {
    for (size_t k = 0; k < languages.size(); ++k) {
        bool all = true;
        for (int id = 1; id <= GAME_INFO_TEXT::kTextCount && all; ++id)
            all = languages[k][id - 1] == g_TEXT.Get_Text(id);
        if (all) return static_cast<int>(k);
    }
    return -1;
}

TEST_F(HostFromAThread, ExtremeValuesWhileTheGameRunsLeaveWholeTextsAndTheLastState) {
    std::vector<std::vector<std::string>> languages;
    {
        GAME_INFO_TEXT table;
        for (int k = 0; k < GAME_INFO_TEXT::kLanguageCount; ++k) {
            table.textsetting(k);
            languages.emplace_back();
            for (int id = 1; id <= GAME_INFO_TEXT::kTextCount; ++id)
                languages.back().push_back(table.Get_Text(id));
        }
    }
    startAtTitle();
    std::atomic<bool> stop{false}, signIns{false};
    std::thread host([&] {
        const int values[] = {-1, 14, INT_MIN, INT_MAX, 0, 13, 7, INT_MAX - 1, -14};
        for (unsigned i = 0; !stop.load(); ++i) {
            cppSetLanguage(values[i % std::size(values)]);
            cppPhoneCalled(i % 3 == 0);
            // Each report rebuilds the title's buttons, and so cancels a press under way:
            // sign-in reports come only in the second half, when the button is left alone.
            if (signIns.load()) cppSetGPGSLoginOK(i % 2 == 0);
        }
        cppSetLanguage(INT_MAX);
        cppPhoneCalled(false);
        cppSetGPGSLoginOK(true);
    });
    for (int frame = 0; frame < 400; ++frame) {
        // The language button now and then, whatever the host has just written.
        if (frame < 200 && frame % 5 == 0) tap(kLanguage);
        signIns = frame >= 200;
        step();
        ASSERT_GE(wholeLanguage(languages), 0)
            << "the texts are a mixture of languages at frame " << frame;
        ASSERT_EQ(running(), "Scene_Title");
    }
    stop = true;
    host.join();
    step(2);
    EXPECT_EQ(frameOf(buttonAt(layer(), kSignIn)), "btn_out.png");
    EXPECT_GE(wholeLanguage(languages), 0);
    // A last press after the host left an index above the last starts again at the first.
    g_Data.language = INT_MAX;
    tap(kLanguage);
    EXPECT_EQ(g_Data.language, 0);
    EXPECT_EQ(wholeLanguage(languages), 0);
}

}  // namespace
