// The frame figures of --frame-stats: nearest-rank percentiles, the count over a 60 Hz frame and
// where the slowest passes of a run fell.
#include "engine/FrameStats.h"

#include <gtest/gtest.h>

#include <vector>

using engine::FrameStats;

TEST(FrameStats, PercentilesAreNearestRank) {
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i);
    struct Case {
        std::vector<double> samples;
        double p, want;
    } cases[] = {
        {hundred, 50, 50},
        {hundred, 90, 90},
        {hundred, 99, 99},
        {hundred, 100, 100},
        {hundred, 0, 1},
        {{7}, 99, 7},                               // one sample is every percentile
        {{3, 1, 2}, 50, 2},                         // order of arrival does not matter
        {{1, 2, 3, 4}, 50, 2},                      // rank 2 of 4, not an average of the middle two
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 99, 10},  // p99 of ten frames is the worst one
        {{}, 50, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameStats::Percentile(c.samples, c.p), c.want) << c.p;
}

TEST(FrameStats, CountsFramesOverTheBudgetAndNamesTheSlowest) {
    FrameStats stats;
    // logic, draw, present: totals 3, 16.6, 20, 17, 3, 20 ms.
    stats.Add(1, 1, 1, true);
    stats.Add(0.2, 16, 0.4, true);
    stats.Add(10, 5, 5, true);
    stats.Add(17, 0, 0, false);
    stats.Add(1, 1, 1, true);
    stats.Add(5, 10, 5, true);
    FrameStats::Distribution total = stats.total();
    EXPECT_EQ(total.overBudget, 3) << "16.6 ms still fits a 60 Hz frame";
    EXPECT_DOUBLE_EQ(total.max, 20);
    EXPECT_EQ(stats.logic().overBudget, 1);
    EXPECT_EQ(stats.frames(), 6);
    EXPECT_EQ(stats.drawnFrames(), 5);

    std::vector<FrameStats::Pass> slowest = stats.Slowest(3);
    ASSERT_EQ(slowest.size(), 3u);
    EXPECT_EQ(slowest[0].index, 2) << "of two equally slow passes the earlier comes first";
    EXPECT_EQ(slowest[1].index, 5);
    EXPECT_EQ(slowest[2].index, 3);
    EXPECT_DOUBLE_EQ(slowest[0].drawMs, 5);
    EXPECT_EQ(stats.Slowest(10).size(), 6u);
    EXPECT_TRUE(FrameStats().Slowest(5).empty());
    EXPECT_NE(stats.ToJson({}).find("\"slowest\": [\n    {\"pass\": 2, \"ms\": 20.000"), std::string::npos)
        << stats.ToJson({});
}

TEST(FrameStats, TimeSpentPaintingAheadIsPartOfItsPass) {
    FrameStats stats;
    stats.Add(2, 3, 1, true);
    stats.Add(2, 3, 1, true, 11);
    EXPECT_EQ(stats.total().overBudget, 1) << "6 ms of work and 11 of painting miss the frame";
    EXPECT_DOUBLE_EQ(stats.paint().max, 11);
    EXPECT_EQ(stats.Slowest(1).at(0).index, 1);
    EXPECT_DOUBLE_EQ(stats.Slowest(1).at(0).paintMs, 11);
    const std::string json = stats.ToJson({});
    EXPECT_NE(json.find("\"paint_ahead_ms\": {\"p50\": 0.000, \"p90\": 11.000"), std::string::npos) << json;
    EXPECT_NE(json.find("\"present\": 1.000, \"paint\": 11.000}"), std::string::npos) << json;
}
