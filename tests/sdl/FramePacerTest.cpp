// Fixed-step pacing: how many 1/60 s logic steps each displayed frame runs.
#include <gtest/gtest.h>

#include "engine/FramePacer.h"

using engine::FramePacer;

TEST(FramePacer, StepsPerDisplayedFrame) {
    struct Case {
        const char* what;
        double elapsed;
        int frames;
        int expectedSteps;  // over all the frames
    };
    const Case cases[] = {
        {"144 Hz for one second", 1.0 / 144, 144, 60},
        {"60 Hz for one second", 1.0 / 60, 60, 60},
        {"30 Hz for one second", 1.0 / 30, 30, 60},
        {"a 2 s stall", 2.0, 1, 5},
        {"no time passed", 0.0, 10, 0},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) steps += pacer.Advance(c.elapsed);
        EXPECT_EQ(steps, c.expectedSteps) << c.what;
    }
}

TEST(FramePacer, EachFrameRunsWhatItsTimeAsks) {
    FramePacer pacer;
    EXPECT_EQ(pacer.Advance(1.0 / 60), 1);
    EXPECT_EQ(pacer.Advance(1.0 / 30), 2);
    // At 144 Hz a step falls due on some frames only, never two at once.
    for (int i = 0; i < 144; ++i) EXPECT_LE(pacer.Advance(1.0 / 144), 1);
}

TEST(FramePacer, StallIsDroppedNotCaughtUpLater) {
    FramePacer pacer;
    EXPECT_EQ(pacer.Advance(2.0), 5);
    // After the stall, the game is back to one step per 1/60 s frame.
    EXPECT_EQ(pacer.Advance(1.0 / 60), 1);
    EXPECT_EQ(pacer.Advance(1.0 / 60), 1);
}

TEST(FramePacer, NegativeTimeFromAClockGlitchIsIgnored) {
    FramePacer pacer;
    EXPECT_EQ(pacer.Advance(-1.0), 0);
    EXPECT_EQ(pacer.Advance(1.0 / 60), 1);
}
