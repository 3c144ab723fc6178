/*
 * Checks the sound setting and the phone flag at each play; a refused sound is dropped, not
 * queued.
 */
#include "app/SoundEffect.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Engine.h"
#include "state/GameData.h"

bool SoundEffect::allowed() {
    return g_Data.soundOn && !g_Data.phoneCalled.load();
}

void SoundEffect::play(std::string_view file) {
    if (allowed()) engine::Engine::get().audio().play(std::string(file));
}
