#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// A recording sink for tests: lists every effect the audio engine was asked to play, in
// order. It takes the engine's one play observer while it lives.
class PlayRecording {
  public:
    explicit PlayRecording(AudioEngine& audio) : audio_(audio) {
        audio_.setPlayObserver([this](const std::string& file) { files_.push_back(file); });
    }
    ~PlayRecording() { audio_.setPlayObserver(nullptr); }
    PlayRecording(const PlayRecording&) = delete;
    PlayRecording& operator=(const PlayRecording&) = delete;

    const std::vector<std::string>& files() const { return files_; }
    void clear() { files_.clear(); }

  private:
    AudioEngine& audio_;
    std::vector<std::string> files_;
};

}  // namespace engine
