#include "tools/assetgen/SoundBook.h"

#include "tools/assetgen/Dsp.h"
#include "tools/assetgen/Prng.h"

using namespace dsp;

namespace {

// Peaks at -1.7 dBFS, under the -1 dBFS ceiling.
constexpr double kPeak = 0.82;

std::vector<double> silence(double seconds) {
    return std::vector<double>(static_cast<size_t>(seconds * kRate), 0.0);
}

double timeOf(size_t i) {
    return static_cast<double>(i) / kRate;
}

// A soft thud: a falling low sine with a muffled burst of noise on the strike.
std::vector<short> kick() {
    auto s = silence(0.32);
    Prng rng(0x6b1c);
    Phase body;
    Biquad thump = Biquad::lowPass(700, 0.7);
    Biquad slap = Biquad::bandPass(2200, 1.2);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i);
        double hz = 48 + 110 * decay(t, 0.03);
        double noise = rng.signedUnit();
        s[i] = sine(body.advance(hz)) * decay(t, 0.09) * rise(t, 0, 0.003) +
               0.9 * thump.process(noise) * decay(t, 0.018) +
               0.25 * slap.process(noise) * decay(t, 0.006);
    }
    return finish(s, kPeak, 0.001, 0.03);
}

// A short pop.
std::vector<short> blockHit() {
    auto s = silence(0.16);
    Prng rng(0xb10c);
    Phase tone;
    Biquad click = Biquad::bandPass(3200, 1.5);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i);
        double p = tone.advance(520 + 420 * decay(t, 0.012));
        s[i] = (sine(p) + 0.25 * sine(2 * p)) * decay(t, 0.032) +
               0.5 * click.process(rng.signedUnit()) * decay(t, 0.003);
    }
    return finish(s, kPeak, 0.001, 0.03);
}

// A hard metallic tick: inharmonic partials that ring briefly, over a sharp click.
std::vector<short> grayHit() {
    auto s = silence(0.38);
    Prng rng(0x96a7);
    const double ratios[] = {1, 2.756, 5.404, 8.933};
    const double levels[] = {1, 0.6, 0.45, 0.3};
    const double taus[] = {0.11, 0.07, 0.045, 0.03};
    Phase partials[4];
    Biquad click = Biquad::highPass(5000, 0.7);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i), v = 0;
        for (int k = 0; k < 4; ++k)
            v += levels[k] * sine(partials[k].advance(1480 * ratios[k])) * decay(t, taus[k]);
        s[i] = v + 1.2 * click.process(rng.signedUnit()) * decay(t, 0.0025);
    }
    return finish(s, kPeak, 0.001, 0.05);
}

// A soft swish: breathy noise whose band sweeps upwards as the ball brushes the net.
std::vector<short> netHit() {
    auto s = silence(0.45);
    Prng rng(0x4e77);
    Biquad band = Biquad::bandPass(1800, 0.9);
    Biquad soft = Biquad::lowPass(300, 0.7);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i);
        if (i % 64 == 0) band.retune(Biquad::bandPass(1800 + 2600 * (t / 0.45), 0.9));
        double noise = rng.signedUnit();
        double env = rise(t, 0, 0.06) * (t < 0.06 ? 1 : decay(t - 0.06, 0.11));
        s[i] = band.process(noise) * env + 0.6 * soft.process(noise) * decay(t, 0.05);
    }
    return finish(s, kPeak, 0.002, 0.06);
}

// A rising two-step blip.
std::vector<short> getBall() {
    auto s = silence(0.3);
    Phase tone;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i);
        bool second = t >= 0.12;
        double local = second ? t - 0.12 : t, len = second ? 0.18 : 0.12;
        double hz = second ? 1050 + 650 * local / len : 700 + 400 * local / len;
        double p = tone.advance(hz);
        double env = rise(local, 0, 0.005) * decay(local, second ? 0.07 : 0.05);
        s[i] = (sine(p) + 0.2 * sine(3 * p)) * env;
    }
    return finish(s, kPeak, 0.001, 0.04);
}

// A crisp click.
std::vector<short> click() {
    auto s = silence(0.06);
    Prng rng(0xc11c);
    Phase tone;
    Biquad tick = Biquad::bandPass(4200, 2);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i);
        s[i] = 0.6 * sine(tone.advance(1900)) * decay(t, 0.007) +
               tick.process(rng.signedUnit()) * decay(t, 0.0018);
    }
    return finish(s, kPeak, 0.001, 0.02);
}

// A referee's pea whistle: a high tone warbled by the pea, with breath in it. Adds one
// blast from `start` lasting `length` seconds.
void whistle(std::vector<double>& s, double start, double length, Prng& rng) {
    Phase tone, pea;
    Biquad breath = Biquad::bandPass(2900, 6);
    auto first = static_cast<size_t>(start * kRate);
    auto count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        double t = timeOf(i);
        double trill = sine(pea.advance(29));
        double hz = 2950 - 250 * decay(t, 0.015) + 70 * trill;
        double env = rise(t, 0, 0.02) * (1 - rise(t, length - 0.06, 0.06));
        double v =
            sine(tone.advance(hz)) * (0.7 + 0.3 * trill) + 0.8 * breath.process(rng.signedUnit());
        s[first + i] += v * env;
    }
}

std::vector<short> kickOff() {
    auto s = silence(0.6);
    Prng rng(0x1c0f);
    whistle(s, 0, 0.58, rng);
    return finish(s, kPeak, 0.001, 0.02);
}

// Full time: two short blasts and a long one.
std::vector<short> gameSet() {
    auto s = silence(1.45);
    Prng rng(0x6a3e);
    whistle(s, 0, 0.26, rng);
    whistle(s, 0.34, 0.26, rng);
    whistle(s, 0.68, 0.75, rng);
    return finish(s, kPeak, 0.001, 0.02);
}

// A crowd's cheer: many voices rising into an "ah" over the roar of the stands.
std::vector<short> crowdGoal() {
    auto s = silence(2.0);
    Prng rng(0xc40d);
    struct Voice {
        Phase phase, vibrato;
        double pitch, rate, depth, onset, level;
    };
    std::vector<Voice> voices(32);
    for (Voice& v : voices) {
        v.pitch = rng.range(170, 420);
        v.rate = rng.range(4, 7);
        v.depth = rng.range(0.01, 0.03);
        v.onset = rng.range(0, 0.3);
        v.level = rng.range(0.5, 1);
    }
    Biquad formant1 = Biquad::bandPass(750, 2.5), formant2 = Biquad::bandPass(1250, 3);
    Biquad roarLow = Biquad::lowPass(1400, 0.7), roarHigh = Biquad::highPass(180, 0.7);
    // The roar swells and ebbs on a few slow, random waves.
    double swellRate[3], swellPhase[3];
    for (int k = 0; k < 3; ++k) {
        swellRate[k] = rng.range(0.7, 2.2);
        swellPhase[k] = rng.unit();
    }
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i), sum = 0;
        for (Voice& v : voices) {
            double local = t - v.onset;
            if (local < 0) continue;
            // Each voice slides up into its shout, wavers, and tires towards the end.
            double hz = v.pitch * (0.8 + 0.2 * rise(local, 0, 0.25)) *
                        (1 + v.depth * sine(v.vibrato.advance(v.rate)));
            double saw = 2 * v.phase.advance(hz) - 1;
            sum += saw * v.level * rise(local, 0, 0.12) * (1 - 0.4 * rise(t, 1.2, 0.7));
        }
        double chorus = formant1.process(sum) + 0.7 * formant2.process(sum);
        double swell = 1;
        for (int k = 0; k < 3; ++k) swell += 0.12 * sine(swellPhase[k] + swellRate[k] * t);
        double roar = roarHigh.process(roarLow.process(rng.signedUnit())) * swell;
        double env = rise(t, 0, 0.25) * (1 - rise(t, 1.45, 0.55));
        s[i] = (0.05 * chorus + 0.9 * roar) * env;
    }
    return finish(s, kPeak, 0.005, 0.05);
}

}  // namespace

std::vector<SoundRecipe> soundBook() {
    return {
        {"s_blockhit.wav", blockHit}, {"s_click.wav", click},     {"s_crowdgoal.wav", crowdGoal},
        {"s_gameset.wav", gameSet},   {"s_getball.wav", getBall}, {"s_kick.wav", kick},
        {"s_kickoff.wav", kickOff},   {"s_grayhit.wav", grayHit}, {"s_nethit.wav", netHit},
    };
}
