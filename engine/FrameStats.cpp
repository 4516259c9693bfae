/*
 * Keeps the timings of each pass of the window loop and turns them into percentiles, a list of the
 * slowest passes and a JSON report. Add appends to five parallel vectors, so one index means the
 * same pass in each of them. Summaries are worked out afresh from the full samples on every
 * request, which keeps Add cheap but makes ToJson the costly call, best left to the end of a run.
 */
#include "engine/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

// Every vector must grow on each call, even for a pass that drew nothing, or Slowest would pair
// times from different passes. Undrawn passes therefore count in the draw and present percentiles
// too.
void FrameStats::Add(double logicMs, double drawMs, double presentMs, bool drawn, double paintMs) {
    logic_.push_back(logicMs);
    draw_.push_back(drawMs);
    present_.push_back(presentMs);
    paint_.push_back(paintMs);
    total_.push_back(logicMs + drawMs + presentMs + paintMs);
    if (drawn) ++drawn_;
}

// Takes its own copy because nth_element reorders it, while the stored samples must stay in pass
// order.
double FrameStats::Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    // Nearest rank: the smallest sample with at least p % of the samples at or below it.
    size_t rank = static_cast<size_t>(std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * samples.size()));
    // Ranks start at 1: for five samples p = 90 gives ceil(4.5) = 5, so index 4, the largest. Only
    // p = 0 gives rank 0, which also reads the smallest.
    size_t index = rank == 0 ? 0 : rank - 1;
    std::nth_element(samples.begin(), samples.begin() + index, samples.end());
    return samples[index];
}

FrameStats::Distribution FrameStats::Summarize(const std::vector<double>& samples) {
    Distribution d;
    // max_element on an empty range would return end(), which must not be dereferenced.
    if (samples.empty()) return d;
    d.p50 = Percentile(samples, 50);
    d.p90 = Percentile(samples, 90);
    d.p99 = Percentile(samples, 99);
    d.max = *std::max_element(samples.begin(), samples.end());
    d.overBudget = std::count_if(samples.begin(), samples.end(), [](double ms) { return ms > kBudgetMs; });
    return d;
}

// Sorts pass numbers rather than times, so each winner can still be looked up in all five vectors.
std::vector<FrameStats::Pass> FrameStats::Slowest(size_t count) const {
    std::vector<long long> order(total_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<long long>(i);
    // partial_sort needs its middle inside the range: asking for 5 after 3 passes returns 3.
    count = std::min(count, order.size());
    // Equal times keep the earlier pass first.
    std::partial_sort(order.begin(), order.begin() + count, order.end(),
                      [&](long long a, long long b) { return total_[a] != total_[b] ? total_[a] > total_[b] : a < b; });
    std::vector<Pass> slowest;
    for (size_t i = 0; i < count; ++i) {
        long long k = order[i];
        slowest.push_back({k, logic_[k], draw_[k], present_[k], total_[k], paint_[k]});
    }
    return slowest;
}

namespace {

std::string Json(const char* name, const FrameStats::Distribution& d) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "  \"%s\": {\"p50\": %.3f, \"p90\": %.3f, \"p99\": %.3f, \"max\": %.3f, \"over_16_7ms\": %lld}", name,
                  d.p50, d.p90, d.p99, d.max, d.overBudget);
    return buf;
}

}  // namespace

// CPU share is relative to one core, so 3 CPU seconds in 2 wall seconds print 150.0; zero wall
// time prints 0.0 instead of dividing.
std::string FrameStats::ToJson(const Process& p) const {
    char head[512];
    std::snprintf(head, sizeof head,
                  "{\n  \"renderer\": \"%s\",\n  \"frames\": %lld,\n  \"frames_drawn\": %lld,\n"
                  "  \"hidden_waits\": %lld,\n  \"cpu_seconds\": %.3f,\n  \"wall_seconds\": %.3f,\n"
                  "  \"cpu_percent_of_a_core\": %.1f,\n  \"peak_rss_mb\": %.1f,\n  \"first_frame_ms\": %.1f,\n",
                  p.renderer.c_str(), frames(), drawn_, hiddenWaits_, p.cpuSeconds, p.wallSeconds,
                  p.wallSeconds > 0 ? 100.0 * p.cpuSeconds / p.wallSeconds : 0.0, p.peakRssMb, p.firstFrameMs);
    std::string slowest = "  \"slowest\": [";
    // Empty before the first entry and a comma afterwards, so the array has no trailing comma.
    const char* separator = "";
    for (const Pass& pass : Slowest(5)) {
        char buf[192];
        std::snprintf(buf, sizeof buf,
                      "%s\n    {\"pass\": %lld, \"ms\": %.3f, \"logic\": %.3f, \"draw\": %.3f, \"present\": %.3f, "
                      "\"paint\": %.3f}",
                      separator, pass.index, pass.totalMs, pass.logicMs, pass.drawMs, pass.presentMs, pass.paintMs);
        slowest += buf;
        separator = ",";
    }
    slowest += "\n  ]";
    return std::string(head) + Json("logic_ms", logic()) + ",\n" + Json("draw_ms", draw()) + ",\n" +
           Json("present_ms", present()) + ",\n" + Json("paint_ahead_ms", paint()) + ",\n" + Json("frame_ms", total()) +
           ",\n" + slowest + "\n}\n";
}

}  // namespace engine
