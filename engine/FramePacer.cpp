#include "engine/FramePacer.h"

#include <algorithm>

namespace engine {
namespace {
// Sums of short frame times carry rounding; without this a 144 Hz second could yield 59 steps.
constexpr double kTolerance = 1e-7;
}  // namespace

FramePacer::FramePacer(double step, int maxSteps)
    : step_(step > 0 ? step : 1.0 / 60.0), maxSteps_(std::max(1, maxSteps)) {}

int FramePacer::Advance(double elapsedSeconds) {
    if (elapsedSeconds > 0) accumulator_ += elapsedSeconds;
    int steps = 0;
    while (accumulator_ >= step_ - kTolerance && steps < maxSteps_) {
        accumulator_ -= step_;
        ++steps;
    }
    // Time the cap did not let us catch up on is dropped: the game slows down instead of spiralling.
    if (steps == maxSteps_ && accumulator_ >= step_ - kTolerance) accumulator_ = 0;
    return steps;
}

double FramePacer::TimeUntilNextStep() const {
    return std::max(0.0, step_ - accumulator_);
}

}  // namespace engine
