#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's uniform random generator. Mersenne Twister with our own mapping to reals and
// ranges, so the same seed gives the same numbers with every standard library.
class Random {
  public:
    explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }

    // Uniform in [0, 1).
    double real01() { return static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [min, max).
    float real(float min, float max) {
        return static_cast<float>(min + (static_cast<double>(max) - min) * real01());
    }
    // Uniform in [min, max], both included.
    int integer(int min, int max) {
        if (max <= min) return min;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
        return static_cast<int>(min + static_cast<int64_t>(gen_() % span));
    }

  private:
    std::mt19937_64 gen_;
};

}  // namespace engine
