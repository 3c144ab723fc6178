#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Application.h"

namespace probe {

// A small engine-only game for the runner's tests: a splash that, 30 frames after launch,
// fades into a screen with one button, a field listener and a back key that ends the run.
// Its reactions (sounds, store writes, log lines, host calls) show in traces.
engine::AppRegistration registration();

// Called at every frame the probe's screens step (tests that drive a window use it to feed
// the window's events at chosen frames); empty by default.
void setFrameHook(std::function<void(uint64_t frame)> hook);

// Where the button sits and what colour it is, so tests can touch it and find it on a
// screenshot.
constexpr float kButtonX = 240, kButtonY = 400, kButtonW = 120, kButtonH = 60;
constexpr unsigned char kButtonR = 200, kButtonG = 40, kButtonB = 30;
constexpr int kSplashFrames = 30;

}  // namespace probe
