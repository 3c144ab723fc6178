#pragma once

#include <functional>
#include <string>
#include <vector>

// The nine sound effects, each made from its own fixed seed: 16-bit mono at 44.1 kHz.
struct SoundRecipe {
    std::string name;
    std::function<std::vector<short>()> make;
};

std::vector<SoundRecipe> soundBook();
