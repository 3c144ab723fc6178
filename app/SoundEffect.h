#pragma once

#include <string_view>

// The one way the game plays a sound effect: only while sound is on and no phone call is in
// progress, once, at pitch 1, pan 0 and gain 1.
class SoundEffect {
  public:
    static bool allowed();
    static void play(std::string_view file);
};
