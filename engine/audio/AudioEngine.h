#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Sound effects by file name (relative to the asset folder), each played once at pitch 1,
// pan 0 and gain 1. Without an audio device every call is a silent no-op (said once on
// stderr when the device could not be opened). A file that is missing or cannot be decoded
// is reported once and plays as silence.
class AudioEngine {
  public:
    // With openDevice false (headless) no device is opened.
    AudioEngine(std::string assetDir, bool openDevice);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void preload(const std::string& file);
    void play(const std::string& file);
    bool hasDevice() const;
    // Effects sounding right now (0 without a device).
    int playingCount() const;

    // Hears every play() call in order, device or not (traces and tests).
    void setPlayObserver(std::function<void(const std::string&)> observer);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
