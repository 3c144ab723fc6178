/*
 * Holds the fixed colour table that turns a block's toughness into a tint, as compile-time data
 * with no code of its own. The match copies it into a vector when it starts, and its tint lookup
 * works on that copy. The lookup takes its upper limit from the size of the copy, so the table can
 * grow or shrink as long as kPaletteSize and the number of entries change together. The order of
 * the entries matters, since a position stands for a number of hit points.
 */
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/Math.h"

namespace match {

// Tints of a breakable block's face: a block with h hit points takes entry min(h, 60) - 1,
// from green-yellow through orange and pink to blue as blocks get tougher.
constexpr std::size_t kPaletteSize = 60;
// Entries count from 0, so 1 hit point reads entry 0, 11 read entry 10, and 75 are capped to 60
// and read entry 59. The last two entries are equal, so 59 and 60 hit points look alike.
constexpr std::array<engine::Color3B, kPaletteSize> kBlockPalette = {
    // 1 to 10 hit points
    engine::Color3B{190, 213, 110},
    engine::Color3B{196, 210, 106},
    engine::Color3B{199, 207, 101},
    engine::Color3B{203, 204, 96},
    engine::Color3B{207, 200, 90},
    engine::Color3B{211, 197, 85},
    engine::Color3B{216, 193, 79},
    engine::Color3B{220, 189, 74},
    engine::Color3B{224, 186, 70},
    engine::Color3B{229, 180, 66},
    // 11 to 20 hit points
    engine::Color3B{233, 176, 67},
    engine::Color3B{235, 173, 72},
    engine::Color3B{235, 171, 80},
    engine::Color3B{235, 169, 85},
    engine::Color3B{235, 168, 92},
    engine::Color3B{235, 166, 99},
    engine::Color3B{235, 163, 108},
    engine::Color3B{235, 161, 111},
    engine::Color3B{235, 159, 114},
    engine::Color3B{234, 154, 115},
    // 21 to 30 hit points
    engine::Color3B{232, 148, 114},
    engine::Color3B{231, 144, 113},
    engine::Color3B{230, 141, 113},
    engine::Color3B{229, 137, 113},
    engine::Color3B{227, 131, 113},
    engine::Color3B{225, 127, 113},
    engine::Color3B{224, 124, 113},
    engine::Color3B{221, 116, 113},
    engine::Color3B{220, 114, 119},
    engine::Color3B{219, 114, 124},
    // 31 to 40 hit points
    engine::Color3B{219, 114, 131},
    engine::Color3B{220, 114, 143},
    engine::Color3B{220, 114, 153},
    engine::Color3B{220, 114, 160},
    engine::Color3B{220, 114, 169},
    engine::Color3B{220, 114, 177},
    engine::Color3B{220, 114, 186},
    engine::Color3B{220, 114, 195},
    engine::Color3B{220, 114, 206},
    engine::Color3B{219, 114, 216},
    // 41 to 50 hit points
    engine::Color3B{217, 114, 222},
    engine::Color3B{215, 114, 228},
    engine::Color3B{204, 117, 228},
    engine::Color3B{199, 120, 228},
    engine::Color3B{193, 123, 228},
    engine::Color3B{188, 125, 228},
    engine::Color3B{175, 131, 228},
    engine::Color3B{168, 134, 228},
    engine::Color3B{155, 140, 228},
    engine::Color3B{149, 143, 228},
    // 51 to 60 hit points
    engine::Color3B{144, 146, 228},
    engine::Color3B{137, 148, 228},
    engine::Color3B{131, 150, 228},
    engine::Color3B{127, 151, 228},
    engine::Color3B{115, 152, 223},
    engine::Color3B{106, 152, 212},
    engine::Color3B{99, 150, 197},
    engine::Color3B{90, 145, 175},
    engine::Color3B{85, 142, 163},
    engine::Color3B{85, 142, 163},
};

}  // namespace match
