#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/PlayRecording.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/TempDir.h"

namespace {

using engine::AudioEngine;
using engine::PlayRecording;
using testing_support::TempDir;
using testing_support::writeFile;

void put16(std::ofstream& out, uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM tone, long enough to be still sounding while a test looks.
void writeTone(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
}

// A WAV whose data chunk claims 4 GB, followed by a few bytes: what a damaged or hostile
// file looks like to a decoder that believes the header.
void writeHugeClaim(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 0xffffffffu);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, 22050);
    put32(out, 44100);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, 0xffffffffu);
    for (int i = 0; i < 50; ++i) put16(out, 0);
}

// SDL's dummy driver opens and plays without a sound card; CTest sets it too, this keeps a
// direct run of the program the same.
class AudioEngineTest : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        writeTone(dir_.path("tone.wav"), 3.0);
    }
    std::string assets() const { return dir_.path(); }
    TempDir dir_;
};

TEST_F(AudioEngineTest, PlaysPreloadedAndUnpreloadedEffectsOnTheDevice) {
    testing::internal::CaptureStderr();
    AudioEngine audio(assets(), true);
    ASSERT_TRUE(audio.hasDevice());
    PlayRecording played(audio);
    audio.preload("tone.wav");
    EXPECT_EQ(audio.playingCount(), 0) << "preloading plays nothing";
    audio.play("tone.wav");
    EXPECT_EQ(audio.playingCount(), 1);
    writeTone(dir_.path("other.wav"), 3.0);
    audio.play("other.wav");
    EXPECT_EQ(audio.playingCount(), 2);
    EXPECT_EQ(played.files(), (std::vector<std::string>{"tone.wav", "other.wav"}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The device opens beside the start; an effect played the moment the engine is made waits
// for it and sounds at once, as does a preload.
TEST_F(AudioEngineTest, AnEffectPlayedTheMomentTheEngineIsMadeSoundsAtOnce) {
    for (bool preloadFirst : {false, true}) {
        SCOPED_TRACE(preloadFirst ? "preloaded first" : "played first");
        AudioEngine audio(assets(), true);
        if (preloadFirst) audio.preload("tone.wav");
        audio.play("tone.wav");
        EXPECT_EQ(audio.playingCount(), 1);
    }
    // Made and ended before anything asks: the device opens and closes cleanly.
    { AudioEngine unused(assets(), true); }
}

TEST_F(AudioEngineTest, ManyOverlappingEffectsAllSound) {
    AudioEngine audio(assets(), true);
    ASSERT_TRUE(audio.hasDevice());
    audio.preload("tone.wav");
    for (int i = 0; i < 30; ++i) audio.play("tone.wav");
    EXPECT_EQ(audio.playingCount(), 30);
    // Past the voices opened at the start the engine adds more instead of cutting one off.
    for (int i = 0; i < 20; ++i) audio.play("tone.wav");
    EXPECT_EQ(audio.playingCount(), 50);
}

TEST_F(AudioEngineTest, MissingAndUndecodableFilesAreReportedOnceAndPlaySilence) {
    writeFile(dir_.path("broken.wav"), "RIFF\x10\0\0\0WAVEjunkjunk");
    struct Case {
        const char* file;
        bool preloadFirst;
        std::string message;
    };
    // A missing file is named as the game asked for it, with the folder it was looked for in.
    const std::string missing = "\"missing.wav\" is not in the folder " + assets() + ";";
    const std::string broken = assets() + "/broken.wav: cannot be decoded";
    // Refused before decoding: a FIFO would hang the start, a 4 GB claim take 4 GB.
    ASSERT_EQ(::mkfifo(dir_.path("fifo.wav").c_str(), 0644), 0);
    const std::string fifo = assets() + "/fifo.wav: not a regular file";
    writeHugeClaim(dir_.path("huge.wav"));
    const std::string huge =
        assets() + "/huge.wav: its \"data\" chunk claims 4294967295 bytes but only 100 follow";
    for (const Case& c : {Case{"missing.wav", true, missing}, Case{"missing.wav", false, missing},
                          Case{"broken.wav", true, broken}, Case{"broken.wav", false, broken},
                          Case{"fifo.wav", true, fifo}, Case{"fifo.wav", false, fifo},
                          Case{"huge.wav", true, huge}, Case{"huge.wav", false, huge}}) {
        SCOPED_TRACE(std::string(c.file) + (c.preloadFirst ? " preloaded" : " played at once"));
        testing_support::FifoWatchdog watchdog(dir_.path("fifo.wav"));
        AudioEngine audio(assets(), true);
        ASSERT_TRUE(audio.hasDevice());
        PlayRecording played(audio);
        testing::internal::CaptureStderr();
        if (c.preloadFirst) audio.preload(c.file);
        audio.play(c.file);
        audio.play(c.file);
        audio.preload(c.file);
        audio.play("tone.wav");  // the game goes on, and so do its other sounds
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(audio.playingCount(), 1);
        size_t first = err.find(c.file);
        EXPECT_NE(first, std::string::npos) << err;
        EXPECT_EQ(err.find(c.file, first + 1), std::string::npos) << "reported twice: " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(played.files(), (std::vector<std::string>{c.file, c.file, "tone.wav"}));
        EXPECT_FALSE(watchdog.released()) << "loading the sound waited on the FIFO";
    }
}

TEST_F(AudioEngineTest, WithoutADeviceEveryCallIsASilentNoOpThatObserversStillHear) {
    // Not asked to open one (headless), and asked but none to be had.
    for (bool ask : {false, true}) {
        SCOPED_TRACE(ask ? "no device to be had" : "none asked for");
        if (ask) ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        testing::internal::CaptureStderr();
        {
            AudioEngine audio(assets(), ask);
            EXPECT_FALSE(audio.hasDevice());
            PlayRecording played(audio);
            audio.preload("tone.wav");
            audio.preload("missing.wav");
            audio.play("tone.wav");
            audio.play("missing.wav");
            EXPECT_EQ(audio.playingCount(), 0);
            EXPECT_EQ(played.files(), (std::vector<std::string>{"tone.wav", "missing.wav"}));
        }
        const std::string err = testing::internal::GetCapturedStderr();
        if (ask) {
            EXPECT_NE(err.find("no audio device"), std::string::npos) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line only: " << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

}  // namespace
