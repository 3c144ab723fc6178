#pragma once

#include <vector>

// Sound building blocks. Sine and exponential are our own polynomials on plain + and *,
// so the samples come out bit-identical whatever the maths library.
namespace dsp {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// sin(2 pi turns).
double sine(double turns);
double cosine(double turns);
double exp(double x);
// Decay to 1/e over `tau` seconds: exp(-t / tau).
inline double decay(double t, double tau) {
    return t < 0 ? 0 : exp(-t / tau);
}
// 0 before t0, a half-cosine rise to 1 over `len` seconds, then 1.
double rise(double t, double t0, double len);

// An oscillator's phase in turns; call advance() once a sample.
struct Phase {
    double turns = 0;
    double advance(double hz) {
        double now = turns;
        turns += hz / kRate;
        turns -= static_cast<double>(static_cast<long long>(turns));
        return now;
    }
};

// A second-order filter of the usual audio-cookbook kinds.
class Biquad {
  public:
    static Biquad bandPass(double hz, double q);
    static Biquad lowPass(double hz, double q);
    static Biquad highPass(double hz, double q);
    double process(double x);
    // Keeps the state, changes the response (sweeps).
    void retune(const Biquad& other);

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Fades in and out (no clicks at the ends), scales the peak to `peak` of full scale and
// rounds to 16-bit samples.
std::vector<short> finish(std::vector<double> samples, double peak, double fadeIn, double fadeOut);

}  // namespace dsp
