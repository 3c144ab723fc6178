/*
 * Computes the waveforms, envelopes and filters that shape samples, then turns a whole buffer into
 * 16-bit audio. The rise, the filter coefficients and the fades all rest on sine and cosine, which
 * take turns, not radians. A filter keeps history between process calls, so samples must be fed in
 * order.
 */
#include "tools/assetgen/Dsp.h"

#include <algorithm>
#include <cmath>

namespace dsp {

double sine(double turns) {
    // Into [-0.5, 0.5) turns, then fold onto [-0.25, 0.25] where the series is short.
    double t = turns - std::floor(turns + 0.5);
    // sin of 0.4 turns equals sin of 0.1, so 0.4 becomes 0.1 and |x| stays within pi / 2.
    if (t > 0.25) t = 0.5 - t;
    if (t < -0.25) t = -0.5 - t;
    double x = t * 2 * kPi, x2 = x * x;
    double term = x, sum = x;
    for (int n = 1; n <= 9; ++n) {
        term *= -x2 / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double cosine(double turns) {
    return sine(turns + 0.25);
}

double exp(double x) {
    if (x < -700) return 0;
    constexpr double kLn2 = 0.69314718055994530942;
    // Splits x into k * ln 2 + r with |r| at most about 0.35, where the series converges fast;
    // ldexp then multiplies by 2^k. For x = 1, k is 1 and r is 0.307.
    double k = std::floor(x / kLn2 + 0.5);
    double r = x - k * kLn2;
    double term = 1, sum = 1;
    for (int n = 1; n <= 14; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double rise(double t, double t0, double len) {
    if (t <= t0) return 0;
    // With len = 0 one of these two returns is taken, so the division below is not reached.
    if (t >= t0 + len) return 1;
    return 0.5 - 0.5 * cosine((t - t0) / len / 2);
}

namespace {

struct Cookbook {
    double cosw, alpha;
    Cookbook(double hz, double q) {
        double w = hz / kRate;
        cosw = cosine(w);
        alpha = sine(w) / (2 * q);
    }
};

}  // namespace

Biquad Biquad::bandPass(double hz, double q) {
    Cookbook c(hz, q);
    double a0 = 1 + c.alpha;
    Biquad f;
    // Dividing by a0 here spares process() a division per sample.
    f.b0_ = c.alpha / a0;
    f.b1_ = 0;
    f.b2_ = -c.alpha / a0;
    f.a1_ = -2 * c.cosw / a0;
    f.a2_ = (1 - c.alpha) / a0;
    return f;
}

Biquad Biquad::lowPass(double hz, double q) {
    Cookbook c(hz, q);
    double a0 = 1 + c.alpha;
    Biquad f;
    f.b0_ = (1 - c.cosw) / 2 / a0;
    f.b1_ = (1 - c.cosw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2 * c.cosw / a0;
    f.a2_ = (1 - c.alpha) / a0;
    return f;
}

Biquad Biquad::highPass(double hz, double q) {
    Cookbook c(hz, q);
    double a0 = 1 + c.alpha;
    Biquad f;
    f.b0_ = (1 + c.cosw) / 2 / a0;
    f.b1_ = -(1 + c.cosw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2 * c.cosw / a0;
    f.a2_ = (1 - c.alpha) / a0;
    return f;
}

double Biquad::process(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value moves first; otherwise x2_ would receive the new sample.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void Biquad::retune(const Biquad& other) {
    b0_ = other.b0_;
    b1_ = other.b1_;
    b2_ = other.b2_;
    a1_ = other.a1_;
    a2_ = other.a2_;
}

std::vector<short> finish(std::vector<double> samples, double peak, double fadeIn, double fadeOut) {
    size_t n = samples.size();
    auto inLen = static_cast<size_t>(fadeIn * kRate), outLen = static_cast<size_t>(fadeOut * kRate);
    for (size_t i = 0; i < n; ++i) {
        double g = 1;
        if (i < inLen) g *= 0.5 - 0.5 * cosine(static_cast<double>(i) / inLen / 2);
        // Counts the samples left after this one. An empty buffer never enters the loop, so n - 1
        // cannot wrap.
        if (n - 1 - i < outLen)
            g *= 0.5 - 0.5 * cosine(static_cast<double>(n - 1 - i) / outLen / 2);
        samples[i] *= g;
    }
    double top = 0;
    for (double s : samples) top = std::max(top, std::abs(s));
    // Measured after the fades; a silent buffer gets gain 0 instead of a division by zero.
    double gain = top > 0 ? peak / top : 0;
    std::vector<short> out(n);
    for (size_t i = 0; i < n; ++i) {
        double v = std::floor(samples[i] * gain * 32767 + 0.5);
        out[i] = static_cast<short>(std::clamp(v, -32767.0, 32767.0));
    }
    return out;
}

}  // namespace dsp
