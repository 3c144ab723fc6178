#pragma once

#include "engine/core/Math.h"

namespace engine {
class Node;
}

// The sound switch of the title and pause screens: its icon child (tag 101) shows the
// setting, and a press flips, stores and shows it.
class SoundButton {
  public:
    static constexpr int kIconTag = 101;

    static const char* iconFrame();
    // Flips `soundOn` and stores it, then clicks: after the switch, so the click is heard only
    // when sound has just come on. With a sender, its icon at `iconAt` follows.
    static void toggle(engine::Node* sender, engine::Vec2 iconAt);
};
