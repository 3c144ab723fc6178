#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/AssetCatalog.h"
#include "tests/game/assets/AssetTestSupport.h"
#include "tests/support/TempDir.h"

using namespace asset_tests;
using testing_support::readFile;

namespace {

constexpr int kRate = 44100;

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

// A strict reader of the plain RIFF layout: "fmt " then "data", nothing left over.
std::optional<Wav> readWav(const std::string& bytes, std::string& why) {
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE"))
        return why = "not a RIFF WAVE file", std::nullopt;
    if (le(bytes, 4, 4) + 8 != bytes.size()) return why = "RIFF size is wrong", std::nullopt;
    if (bytes.compare(12, 4, "fmt ") || le(bytes, 16, 4) != 16)
        return why = "no 16-byte fmt chunk first", std::nullopt;
    Wav w;
    w.format = static_cast<int>(le(bytes, 20, 2));
    w.channels = static_cast<int>(le(bytes, 22, 2));
    w.rate = static_cast<int>(le(bytes, 24, 4));
    w.bits = static_cast<int>(le(bytes, 34, 2));
    if (le(bytes, 28, 4) != static_cast<uint32_t>(w.rate * w.channels * w.bits / 8) ||
        le(bytes, 32, 2) != static_cast<uint32_t>(w.channels * w.bits / 8))
        return why = "byte rate or block size disagree with the format", std::nullopt;
    if (bytes.compare(36, 4, "data") || le(bytes, 40, 4) + 44 != bytes.size())
        return why = "data chunk does not fill the file", std::nullopt;
    w.samples.resize((bytes.size() - 44) / 2);
    for (size_t i = 0; i < w.samples.size(); ++i)
        w.samples[i] = static_cast<int16_t>(le(bytes, 44 + 2 * i, 2));
    return w;
}

double seconds(const Wav& w) {
    return static_cast<double>(w.samples.size()) / kRate;
}

int peakOf(const Wav& w, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < w.samples.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(w.samples[i])));
    return peak;
}

Wav load(std::string_view name) {
    std::string why;
    auto wav = readWav(readFile(assetPath(name)), why);
    EXPECT_TRUE(wav) << name << ": " << why;
    return wav ? *wav : Wav();
}

// Stretches (in seconds) where the sound is at least a tenth of its peak, split by quiet
// gaps longer than 50 ms.
std::vector<std::pair<double, double>> loudStretches(const Wav& w) {
    int peak = peakOf(w, 0, w.samples.size());
    const size_t block = kRate / 200;
    std::vector<std::pair<double, double>> out;
    double quietSince = -1;
    for (size_t at = 0; at < w.samples.size(); at += block) {
        double t = static_cast<double>(at) / kRate;
        bool loud = peakOf(w, at, at + block) * 10 >= peak;
        if (loud) {
            if (out.empty() || (quietSince >= 0 && t - quietSince > 0.05)) out.push_back({t, t});
            out.back().second = t;
            quietSince = -1;
        } else if (quietSince < 0) {
            quietSince = t;
        }
    }
    return out;
}

// Zero crossings per second over a stretch, halved: roughly the main pitch of a tone.
double crossingPitch(const Wav& w, double from, double to) {
    size_t a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
    int crossings = 0;
    for (size_t i = a + 1; i < b && i < w.samples.size(); ++i)
        if ((w.samples[i - 1] < 0) != (w.samples[i] < 0)) ++crossings;
    return crossings / (to - from) / 2;
}

TEST(SoundEffects, AreShortMonoPcmThatPeaksBelowMinusOneDbfsWithoutClicks) {
    const int ceiling = static_cast<int>(32768 * std::pow(10.0, -1.0 / 20));  // -1 dBFS
    for (auto name : AssetCatalog::kSoundEffects) {
        SCOPED_TRACE(std::string(name));
        Wav w = load(name);
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, kRate);
        EXPECT_EQ(w.bits, 16);
        if (name == "s_crowdgoal.wav") {
            EXPECT_NEAR(seconds(w), 2.0, 0.3);
        } else {
            EXPECT_LT(seconds(w), 1.5);
        }
        EXPECT_GT(seconds(w), 0.03);
        int peak = peakOf(w, 0, w.samples.size());
        EXPECT_LT(peak, ceiling);
        EXPECT_GT(peak, ceiling / 4) << "too quiet";
        // Faded in and out: it starts from silence without a jump and dies away to it.
        const size_t ms = kRate / 1000;
        EXPECT_LT(peakOf(w, 0, ms / 5), peak / 5);
        EXPECT_LT(peakOf(w, w.samples.size() - ms, w.samples.size()), peak / 20);
        EXPECT_LT(std::abs(w.samples.front()), 64);
        EXPECT_LT(std::abs(w.samples.back()), 64);
    }
}

// Each file sounds like what it is called: a catch for sounds swapped or synthesised wrong.
TEST(SoundEffects, HaveTheirOwnCharacter) {
    Wav kick = load("s_kick.wav");
    EXPECT_LT(crossingPitch(kick, 0.01, 0.1), 250) << "the kick is a low thud";

    for (auto name : {"s_kickoff.wav", "s_gameset.wav"}) {
        Wav whistle = load(name);
        auto blasts = loudStretches(whistle);
        ASSERT_FALSE(blasts.empty()) << name;
        double mid = (blasts[0].first + blasts[0].second) / 2;
        EXPECT_NEAR(crossingPitch(whistle, mid - 0.05, mid + 0.05), 2900, 600) << name;
    }
    EXPECT_EQ(loudStretches(load("s_kickoff.wav")).size(), 1u);
    // Full time: two short blasts and a long one.
    auto fullTime = loudStretches(load("s_gameset.wav"));
    ASSERT_EQ(fullTime.size(), 3u);
    double last = fullTime[2].second - fullTime[2].first;
    EXPECT_GT(last, 2 * (fullTime[0].second - fullTime[0].first));
    EXPECT_GT(last, 2 * (fullTime[1].second - fullTime[1].first));

    // The blip rises.
    Wav blip = load("s_getball.wav");
    EXPECT_GT(crossingPitch(blip, 0.16, 0.24), crossingPitch(blip, 0.01, 0.08) * 1.3);

    // The click is over almost at once; the cheer carries on for well over a second.
    EXPECT_LT(loudStretches(load("s_click.wav")).back().second, 0.04);
    auto cheer = loudStretches(load("s_crowdgoal.wav"));
    EXPECT_GT(cheer.back().second - cheer.front().first, 1.2);
}

}  // namespace
