// Fixed-step frame pacing for the window: turns elapsed real time into a number of 1/60 s logic
// steps, so the game runs at the same speed on any display refresh rate.
#pragma once

namespace engine {

class FramePacer {
public:
    // maxSteps bounds the catch-up after a stall, so a slow frame cannot snowball into slower ones.
    explicit FramePacer(double step = 1.0 / 60.0, int maxSteps = 5);

    // Adds elapsed seconds of real time; returns how many logic steps to run before the next draw.
    int Advance(double elapsedSeconds);
    // Real time left until the next step is due (for sleeping when the display does not pace us).
    double TimeUntilNextStep() const;
    void Reset() { accumulator_ = 0; }

    double step() const { return step_; }
    int maxSteps() const { return maxSteps_; }
    double accumulator() const { return accumulator_; }

private:
    double step_;
    int maxSteps_;
    double accumulator_ = 0;
};

}  // namespace engine
