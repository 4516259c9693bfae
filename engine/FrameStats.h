// Frame-time figures of a windowed run: how long each displayed frame spent in the game's logic,
// in drawing and in presenting, summed up as a distribution when the run ends (--frame-stats).
#pragma once
#include <string>
#include <vector>

namespace engine {

class FrameStats {
public:
    // A frame over this long misses a 60 Hz refresh.
    static constexpr double kBudgetMs = 1000.0 / 60.0;

    struct Distribution {
        double p50 = 0, p90 = 0, p99 = 0, max = 0;  // milliseconds
        long long overBudget = 0;                   // frames over kBudgetMs
    };

    // One pass of the window loop. logicMs covers every logic step of the pass; a pass whose
    // picture did not change has drawn = false and no draw or present time. paintMs is the time
    // it spent painting pictures ahead (engine::Textures::PaintAhead), part of its total.
    void Add(double logicMs, double drawMs, double presentMs, bool drawn, double paintMs = 0);
    // Counted apart: while the window is hidden the loop only waits for events.
    void AddHiddenWait() { ++hiddenWaits_; }

    long long frames() const { return static_cast<long long>(logic_.size()); }
    long long drawnFrames() const { return drawn_; }
    long long hiddenWaits() const { return hiddenWaits_; }
    Distribution logic() const { return Summarize(logic_); }
    Distribution draw() const { return Summarize(draw_); }
    Distribution present() const { return Summarize(present_); }
    Distribution paint() const { return Summarize(paint_); }
    Distribution total() const { return Summarize(total_); }

    // One pass of the loop as it was added: its number (0 for the first pass) and its times.
    struct Pass {
        long long index = 0;
        double logicMs = 0, drawMs = 0, presentMs = 0, totalMs = 0, paintMs = 0;
    };
    // The count slowest passes, slowest first: where in a run its worst frames fell.
    std::vector<Pass> Slowest(size_t count) const;

    // Nearest-rank percentile (p in 0..100) of the samples; 0 when there are none.
    static double Percentile(std::vector<double> samples, double p);
    static Distribution Summarize(const std::vector<double>& samples);

    // What the process used, filled in by whoever can ask the system.
    struct Process {
        double cpuSeconds = 0;   // user + system
        double wallSeconds = 0;  // from the process's start
        double peakRssMb = 0;
        double firstFrameMs = -1;  // from the process's start to the first picture on screen
        std::string renderer;      // "software" or "gpu"
    };
    std::string ToJson(const Process& process) const;

private:
    std::vector<double> logic_, draw_, present_, paint_, total_;
    long long drawn_ = 0;
    long long hiddenWaits_ = 0;
};

}  // namespace engine
