#include "engine/audio/AudioEngine.h"

namespace engine {

// Placeholder until the SDL_mixer engine lands: records plays, sounds nothing.
struct AudioEngine::Impl {
    std::function<void(const std::string&)> observer;
};

AudioEngine::AudioEngine(std::string, bool) : impl_(std::make_unique<Impl>()) {}
AudioEngine::~AudioEngine() = default;
void AudioEngine::preload(const std::string&) {}
void AudioEngine::play(const std::string& file) {
    if (impl_->observer) impl_->observer(file);
}
bool AudioEngine::hasDevice() const {
    return false;
}
void AudioEngine::setPlayObserver(std::function<void(const std::string&)> o) {
    impl_->observer = std::move(o);
}

}  // namespace engine
