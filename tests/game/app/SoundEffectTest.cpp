/*
 * Takes SoundEffect through the four combinations of sound setting and phone flag, with a new
 * engine for each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SoundEffect.h"
#include "engine/audio/AudioEngine.h"
#include "state/GameData.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(SoundEffect, PlaysOnlyWithSoundOnAndNoPhoneCall) {
    struct Case {
        bool soundOn, phoneCalled, plays;
    };
    const Case cases[] = {
        {true, false, true},
        {false, false, false},
        {true, true, false},
        {false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "soundOn " << c.soundOn << " phone " << c.phoneCalled);
        auto engine = testing_support::makeTestEngine();
        std::vector<std::string> played;
        // Records what reaches the audio engine, so play() is checked apart from allowed(): a
        // play() that ignored the flags would still leave a name here.
        engine->audio().setPlayObserver([&](const std::string& f) { played.push_back(f); });
        g_Data.soundOn = c.soundOn;
        g_Data.phoneCalled = c.phoneCalled;
        EXPECT_EQ(SoundEffect::allowed(), c.plays);
        SoundEffect::play("s_click.wav");
        EXPECT_EQ(played,
                  c.plays ? std::vector<std::string>{"s_click.wav"} : std::vector<std::string>{});
    }
    // g_Data outlives this test, so later ones in the same process find sound on and no call.
    g_Data.soundOn = true;
    g_Data.phoneCalled = false;
}

}  // namespace
