#include "engine/platform/sdl/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::FramePacer;
constexpr double kFrame = 1.0 / 60;

// Game frames paid out over `seconds` of presents at `hz`, with each interval off by up to
// `jitter` seconds (alternating early and late, as a vsynced present wobbles).
long framesOver(double hz, double seconds, double jitter = 0) {
    FramePacer pacer(kFrame);
    long frames = 0;
    const long presents = std::lround(hz * seconds);
    for (long i = 0; i < presents; ++i) {
        const double wobble = (i % 2 == 0 ? 1 : -1) * jitter;
        frames += pacer.advance(1.0 / hz + wobble);
    }
    return frames;
}

TEST(FramePacer, SixtyGameFramesASecondWhateverTheRefresh) {
    struct Case {
        double hz;
        double jitter;
    };
    for (Case c :
         {Case{30, 0}, Case{50, 0}, Case{60, 0}, Case{60, 0.0015}, Case{75, 0}, Case{90, 0.0005},
          Case{120, 0}, Case{144, 0}, Case{165, 0.0003}, Case{240, 0}, Case{1000, 0}}) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, jitter " << c.jitter);
        EXPECT_NEAR(framesOver(c.hz, 10, c.jitter), 600, 1);
    }
}

TEST(FramePacer, AVsyncedSixtyHertzDisplayGetsExactlyOneFramePerPresent) {
    FramePacer pacer(kFrame);
    const std::vector<double> intervals = {0.0160, 0.0175, 0.0151, 0.0182, kFrame, 0.0166};
    for (double dt : intervals) EXPECT_EQ(pacer.advance(dt), 1) << dt;
}

TEST(FramePacer, AStallCatchesUpAFewFramesAndDropsTheRest) {
    FramePacer pacer(kFrame);
    EXPECT_EQ(pacer.advance(kFrame), 1);
    EXPECT_EQ(pacer.advance(2.0), FramePacer::kMaxCatchUp);
    // Back to normal at once: no hidden backlog paid out later.
    long next = 0;
    for (int i = 0; i < 60; ++i) next += pacer.advance(kFrame);
    EXPECT_NEAR(next, 60, 1);
    // Two frames' time late is caught up in full.
    EXPECT_EQ(pacer.advance(2 * kFrame), 2);
}

TEST(FramePacer, ShortIntervalsGatherUntilAFrameIsDue) {
    FramePacer pacer(kFrame);
    EXPECT_EQ(pacer.advance(0.005), 0);
    EXPECT_NEAR(pacer.secondsUntilNextFrame(), kFrame - 0.005, 1e-9);
    EXPECT_EQ(pacer.advance(0.005), 0);
    EXPECT_EQ(pacer.advance(0.007), 1);
    pacer.advance(0.010);
    pacer.reset();
    EXPECT_NEAR(pacer.secondsUntilNextFrame(), kFrame, 1e-12);
    EXPECT_EQ(pacer.advance(-1.0), 0) << "a clock that steps back pays out nothing";
}

}  // namespace
