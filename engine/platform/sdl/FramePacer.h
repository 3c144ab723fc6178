#pragma once

namespace engine {

// Turns wall-clock time into whole game frames of a fixed length. Time is gathered in an
// accumulator and paid out a frame at a time; after a stall at most a few frames are caught
// up and the rest of the lost time is dropped, so the game slows down rather than racing.
// A frame interval within a small tolerance of a whole number of frames counts as exactly
// that (the jitter of a vsynced present), so a 60 Hz display gives one frame per refresh.
class FramePacer {
  public:
    static constexpr int kMaxCatchUp = 4;
    static constexpr double kSnapTolerance = 0.002;

    explicit FramePacer(double frameSeconds) : frame_(frameSeconds) {}

    // Adds `elapsedSeconds` of wall time; answers how many frames are now due.
    int advance(double elapsedSeconds);
    // Wall time until the next frame is due.
    double secondsUntilNextFrame() const { return frame_ - accumulated_; }
    // Forgets gathered time (after the loop was stopped).
    void reset() { accumulated_ = 0; }

  private:
    double frame_;
    double accumulated_ = 0;
};

}  // namespace engine
