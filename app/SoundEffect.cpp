#include "app/SoundEffect.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Engine.h"
#include "state/GameData.h"

bool SoundEffect::allowed() {
    return g_Data.soundOn && !g_Data.phoneCalled.load();
}

void SoundEffect::play(const std::string& file) {
    if (allowed()) engine::Engine::get().audio().play(file);
}
