// The campaign: one row per game in a fixed order whatever order the games finish in, summaries
// that agree with the rows, and the star targets the scores give.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "tools/campaign/Campaign.h"
#include "tools/campaign/CampaignTuning.h"

namespace {

using autoplay::Strength;

// Runs a small campaign over two fixture levels and reads its tables back as text, then derives
// star targets from made-up games. Rows splits on bare commas, with no quoting, and loses a
// trailing empty cell, so it suits only plain tables. The header lands at index 0, which is why
// the checking loops start at 1. Played fills in a finished game without running one, so the
// tuning test knows each score in advance.
std::vector<std::vector<std::string>> Rows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream cellStream(line);
        std::string cell;
        while (std::getline(cellStream, cell, ',')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

campaign::Game Played(int level, Strength s, uint32_t seed, bool won, int spent, int score, int stars = 1) {
    campaign::Game g;
    g.level = level;
    g.strength = s;
    g.seed = seed;
    g.outcome.result = won ? GameOutcome::Result::Won : GameOutcome::Result::Lost;
    // A lost game has no winning shot count, so spent is 0, while shots keeps the number passed in
    // either way.
    g.outcome.spent = won ? spent : 0;
    g.outcome.shots = spent;
    g.outcome.score = score;
    g.outcome.stars = won ? stars : 0;
    g.outcome.budget = 99;
    return g;
}

}  // namespace

TEST(Campaign, WritesOneRowPerGameInOrderAndItsRatesMatchTheRows) {
    campaign::Config config;
    config.first = 1;
    config.last = 2;
    config.seeds = 3;
    config.jobs = 4;
    config.levelsDir = std::string(BR_SOURCE_DIR) + "/tests/campaign/fixtures/levels";
    int reported = 0;
    // 2 levels * 2 strengths * 3 seeds = 12 games, and the last progress report must have done
    // equal to that total.
    std::vector<campaign::Game> games = campaign::Run(config, [&](int done, int total) {
        EXPECT_EQ(total, 12);
        reported = done;
    });
    EXPECT_EQ(reported, 12);

    auto rows = Rows(campaign::GamesCsv(games));
    ASSERT_EQ(rows.size(), 13u) << "a header and one row per game";
    EXPECT_EQ(rows[0][0], "level");
    // Level, then strength, then seed, as the games were listed.
    const char* order[] = {"strong", "strong", "strong", "casual", "casual", "casual"};
    // Seed changes fastest, then strength, then level: row 8 has i - 1 = 7, so it is level 2,
    // strong (7 % 6 = 1) and seed 2 (1 + 7 % 3).
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], i <= 6 ? "1" : "2");
        EXPECT_EQ(rows[i][1], order[(i - 1) % 6]);
        EXPECT_EQ(rows[i][2], std::to_string(1 + (i - 1) % 3));
        EXPECT_EQ(rows[i][3], i <= 6 ? "1" : "0") << "level 1 is won at once, level 2 cannot be";
    }

    // The per-level figures count the same rows.
    std::map<std::pair<std::string, std::string>, std::pair<int, int>> counted;  // wins, games
    for (size_t i = 1; i < rows.size(); ++i) {
        auto& c = counted[{rows[i][0], rows[i][1]}];
        c.first += rows[i][3] == "1";
        c.second += 1;
    }
    auto levels = Rows(campaign::SummaryCsv(campaign::Summarize(games)));
    // One header plus a row for each pair of level and strength, 1 + 2 * 2.
    ASSERT_EQ(levels.size(), 5u);
    for (size_t i = 1; i < levels.size(); ++i) {
        auto c = counted[{levels[i][0], levels[i][1]}];
        EXPECT_EQ(levels[i][2], std::to_string(c.second));
        EXPECT_EQ(levels[i][3], std::to_string(c.first));
        // The expected rates are 3 / 3 and 0 / 3, both exact in decimal text, so printing and
        // parsing them loses nothing.
        EXPECT_DOUBLE_EQ(std::stod(levels[i][4]), double(c.first) / c.second);
    }
    EXPECT_NE(campaign::ChartSvg(campaign::Summarize(games), "test").find("<svg"), std::string::npos);
}

TEST(CampaignTuning, StarTargetsFollowTheMeasuredScores) {
    std::vector<campaign::Game> games;
    for (uint32_t s = 1; s <= 4; ++s) {
        games.push_back(Played(5, Strength::Strong, s, true, 8, 2000 + 100 * int(s)));   // 2100..2400
        games.push_back(Played(5, Strength::Casual, s, true, 12, 1000 + 200 * int(s)));  // 1200..1800
    }
    campaign::Tuning tuning;
    campaign::TuneStars(games, "", tuning);
    // The casual scores are 1200, 1400, 1600 and 1800, so the median is (1400 + 1600) / 2 = 1500.
    // The 2350 below likewise lies midway between 2300 and 2400.
    EXPECT_EQ(tuning[5].stars[1], 1500) << "two stars at the casual median";
    EXPECT_EQ(tuning[5].stars[2], 2350) << "three at the strong upper quartile";
    EXPECT_LE(tuning[5].stars[0], 1200) << "one below every win";

    const testsupport::ScratchFolder scratch("tuning");
    const std::string file = (scratch / "tuning.inc").string();
    ASSERT_TRUE(campaign::WriteTuning(file, tuning));
    campaign::Tuning back = campaign::ReadTuning(file);
    // Checked before back is indexed, so a level that did not survive the round trip stops the
    // test here.
    ASSERT_EQ(back.count(5), 1u);
    EXPECT_EQ(back[5].stars[2], 2350);
    EXPECT_EQ(back[5].board, tuning[5].board);
}
