#pragma once

#include <memory>
#include <string>

#include "engine/director/Engine.h"

namespace testing_support {

// A headless engine for one test: fixed 1/60 s frames stepped by the test, the asset folder
// of the source tree and, unless given, settings in memory.
std::unique_ptr<engine::Engine> makeTestEngine(const std::string& storePath = "",
                                               uint64_t seed = 1);

// The design area tests build their scenes in, the game's.
inline constexpr engine::Size kDesignArea{480, 800};
// Gives the engine a view of kDesignArea, as the application does at launch.
void stateDesignArea(engine::Engine& e);

// Steps n frames without drawing.
void stepFrames(engine::Engine& e, int n);

}  // namespace testing_support
