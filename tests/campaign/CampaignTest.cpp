// The campaign: one row per game in a fixed order whatever order the games finish in, summaries
// that agree with the rows, and the tuning rules that turn the figures into budgets and targets.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "tools/campaign/Campaign.h"
#include "tools/campaign/CampaignTuning.h"
#include "tools/levelgen/BoardRules.h"

namespace {

using autoplay::Strength;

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
    ASSERT_EQ(levels.size(), 5u);
    for (size_t i = 1; i < levels.size(); ++i) {
        auto c = counted[{levels[i][0], levels[i][1]}];
        EXPECT_EQ(levels[i][2], std::to_string(c.second));
        EXPECT_EQ(levels[i][3], std::to_string(c.first));
        EXPECT_DOUBLE_EQ(std::stod(levels[i][4]), double(c.first) / c.second);
    }
    EXPECT_NE(campaign::ChartSvg(campaign::Summarize(games), "test").find("<svg"), std::string::npos);
}

TEST(CampaignTuning, BudgetsLetTheStrongBotWinEverySeedAndTheCasualBotItsShare) {
    // Level 2: the strong bot needs at most 9 shots; the casual bot wins 18 of 20 seeds needing 10
    // to 27 shots. Its target share on level 2 is just under 95 %, so 19 seeds... it only wins 18.
    // Level 30: the casual bot's share is about 80 %: its 16th cheapest win sets the budget.
    std::vector<campaign::Game> games;
    for (uint32_t s = 1; s <= 20; ++s) {
        games.push_back(Played(2, Strength::Strong, s, true, 5 + int(s % 5), 1000));
        games.push_back(Played(2, Strength::Casual, s, s <= 18, 9 + int(s), 800));
        games.push_back(Played(30, Strength::Strong, s, true, 12, 1000));
        games.push_back(Played(30, Strength::Casual, s, true, 10 + int(s), 800));
    }
    campaign::Tuning tuning;
    std::vector<std::string> notes;
    campaign::TuneBudgets(games, "", false, tuning, notes);
    const int wanted30 = int(std::ceil(campaign::CasualTarget(30) * 20 - 1e-9));
    EXPECT_EQ(tuning[30].moves, 10 + wanted30);
    EXPECT_EQ(tuning[2].moves, 10) << "strong needs 9, plus one to spare; the casual share cannot be met";
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("level 2: the casual bot won 18 of 20"), std::string::npos) << notes[0];

    // A strong bot that cannot win every seed even without a limit makes the board change.
    games.push_back(Played(30, Strength::Strong, 21, false, 0, 0));
    campaign::TuneBudgets(games, "", true, tuning, notes);
    EXPECT_EQ(tuning[30].variant, 1);
    EXPECT_EQ(tuning[30].moves, 0);
}

TEST(CampaignTuning, StarTargetsFollowTheMeasuredScores) {
    std::vector<campaign::Game> games;
    for (uint32_t s = 1; s <= 4; ++s) {
        games.push_back(Played(5, Strength::Strong, s, true, 8, 2000 + 100 * int(s)));   // 2100..2400
        games.push_back(Played(5, Strength::Casual, s, true, 12, 1000 + 200 * int(s)));  // 1200..1800
    }
    campaign::Tuning tuning;
    campaign::TuneStars(games, "", tuning);
    EXPECT_EQ(tuning[5].stars[1], 1500) << "two stars at the casual median";
    EXPECT_EQ(tuning[5].stars[2], 2350) << "three at the strong upper quartile";
    EXPECT_LE(tuning[5].stars[0], 1200) << "one below every win";

    const testsupport::ScratchFolder scratch("tuning");
    const std::string file = (scratch / "tuning.inc").string();
    ASSERT_TRUE(campaign::WriteTuning(file, tuning));
    campaign::Tuning back = campaign::ReadTuning(file);
    ASSERT_EQ(back.count(5), 1u);
    EXPECT_EQ(back[5].stars[2], 2350);
    EXPECT_EQ(back[5].board, tuning[5].board);
}

TEST(CampaignTuning, BudgetsStayShortAndStepGentlyInsideAChapter) {
    // Level 33 needs 45 shots of the strong bot: its board is swapped for the next one, and held to
    // the longest budget when no board is left to try. Levels 35 and 36 need 12 and 30: the 12 is
    // raised to 19 so that 30 is within 1.6 times it. Level 41 opens a chapter and may stand apart
    // from level 40. The casual bot wins its share of each (14 of 20; 18 on the opener).
    std::vector<campaign::Game> games;
    struct Need {
        int level, shots;
        uint32_t casualWins;
    };
    const Need needs[] = {{33, 44, 14}, {35, 11, 14}, {36, 29, 14}, {40, 9, 14}, {41, 29, 18}};
    for (uint32_t s = 1; s <= 20; ++s)
        for (const Need& n : needs) {
            games.push_back(Played(n.level, Strength::Strong, s, true, n.shots - int(s % 2), 1000));
            games.push_back(Played(n.level, Strength::Casual, s, s <= n.casualWins, n.shots - int(s % 3), 800));
        }
    for (bool reroll : {true, false}) {
        SCOPED_TRACE(reroll ? "with another board to try" : "with none");
        campaign::Tuning tuning;
        std::vector<std::string> notes;
        campaign::TuneBudgets(games, "", reroll, tuning, notes);
        EXPECT_EQ(tuning[33].variant, reroll ? 1 : 0);
        EXPECT_EQ(tuning[33].moves, reroll ? 0 : 40);
        EXPECT_EQ(tuning[35].moves, 19);
        EXPECT_EQ(tuning[36].moves, 30);
        EXPECT_EQ(tuning[40].moves, 10);
        EXPECT_EQ(tuning[41].moves, 30);
    }
}

namespace {

using Kind = campaign::CurveFault::Kind;

struct Rejection {
    const char* name;
    std::vector<Kind> faults;  // all on level 5
    int moves, variant;        // the level's tuning before
    int movesAfter, variantAfter;
    const char* note;  // a word of the note about level 5
};

const Rejection kRejections[] = {
    {"StrongLossesGetAShotMore", {Kind::StrongShare}, 12, 2, 13, 2, "budget 13"},
    {"StrongLossesAtTheLongestBudgetGetANewBoard",
     {Kind::StrongShare},
     levelgen::Rules::MAX_BUDGET,
     2,
     0,
     3,
     "board variant 3 next"},
    {"CasualShareGetsANewBoard", {Kind::CasualShare}, 12, 0, 0, 1, "board variant 1 next"},
    {"SteepStepGetsANewBoard", {Kind::NeighbourStep}, 12, 0, 0, 1, "board variant 1 next"},
    {"MoreThanTheStrongShareGetsANewBoard", {Kind::StrongShare, Kind::OpenerLead}, 12, 4, 0, 5, "variant 5"},
    {"LastBoardIsKept", {Kind::CasualShare}, 12, campaign::MAX_VARIANT, 12, campaign::MAX_VARIANT, "kept"},
};

class HeldOutFault : public testing::TestWithParam<Rejection> {};

}  // namespace

TEST_P(HeldOutFault, GivesTheLevelItsNextTry) {
    const Rejection& r = GetParam();
    campaign::Tuning tuning;
    tuning[5] = {5, r.moves, {100, 200, 300}, 0x1234u, r.variant};
    std::vector<campaign::CurveFault> faults;
    for (Kind k : r.faults) faults.push_back({5, k, "a rule"});
    std::vector<std::string> notes;
    campaign::RejectFailing(faults, tuning, notes);
    EXPECT_EQ(tuning[5].moves, r.movesAfter);
    EXPECT_EQ(tuning[5].variant, r.variantAfter);
    // A new board must be measured again: its old fingerprint would let the old budget stand.
    EXPECT_EQ(tuning[5].board, r.variantAfter != r.variant ? 0u : 0x1234u);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("level 5:"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find(r.note), std::string::npos) << notes[0];
}

INSTANTIATE_TEST_SUITE_P(Faults, HeldOutFault, testing::ValuesIn(kRejections),
                         [](const testing::TestParamInfo<Rejection>& i) { return std::string(i.param.name); });
