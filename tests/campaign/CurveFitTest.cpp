// Picking each level's board and budget from probes: the choice keeps the curve's rules where the
// shares nearest the targets would break them, says where nothing fits, believes games played with
// the real budget over the probe's reading, and reads and writes the tuner's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/campaign/CurveFit.h"

namespace {

using campaign::ProbedBoard;
using campaign::SeedSet;
constexpr int kStrong = int(autoplay::Strength::Strong), kCasual = int(autoplay::Strength::Casual);

// The shots won games needed, of `games` games: a share `least` of them won with the `needs` shots
// the strong bot needs, `perShot` more with each shot after that, up to `most`.
SeedSet Set(int games, int needs, double least, double perShot, double most) {
    SeedSet s;
    s.games = games;
    const int all = int(std::lround(most * games));
    for (int shots = needs; int(s.spent.size()) < all; ++shots) {
        const int upTo = std::min(all, int(std::lround((least + perShot * (shots - needs)) * games)));
        while (int(s.spent.size()) < upTo) s.spent.push_back(shots);
        if (perShot <= 0 && int(s.spent.size()) < all) s.spent.push_back(shots + 50);  // out of reach
    }
    return s;
}

// A board the strong bot wins on every seed with `needs` shots, and the casual bot as Set says.
ProbedBoard Board(int level, int variant, int needs, double least, double perShot, double most = 1.0) {
    ProbedBoard b;
    b.level = level;
    b.variant = variant;
    b.board = std::uint32_t(level * 100 + variant);
    b.tune[kStrong] = Set(100, needs, 1.0, 0, 1.0);
    b.held[kStrong] = Set(60, needs, 1.0, 0, 1.0);
    b.tune[kCasual] = Set(100, needs, least, perShot, most);
    b.held[kCasual] = Set(60, needs, least, perShot, most);
    return b;
}

std::vector<campaign::CurveLevel> HeldOut(const campaign::FitResult& fit) {
    std::vector<campaign::CurveLevel> out;
    for (const auto& c : fit.levels) out.push_back({c.level, c.heldStrong, c.heldCasual});
    return out;
}

}  // namespace

TEST(CurveFit, KeepsEveryRuleWhereTheNearestSharesWouldBreakOne) {
    // The end of chapter 2 and the opening of chapter 3. Level 22 cannot go under 90 %, so the
    // opener must stand at 97 % or more, above its target of 92 %, which the harder board of level
    // 21 would reach; and level 20 must then stay under its own target of 85 %.
    std::vector<ProbedBoard> boards = {
        Board(20, 0, 6, 0.80, 0.05),  //
        Board(21, 0, 6, 1.00, 0.00),
        Board(21, 1, 6, 0.90, 0.02),  //
        Board(22, 0, 6, 0.90, 0.05),
    };
    const campaign::FitResult fit = campaign::FitCurve(boards);
    ASSERT_EQ(fit.levels.size(), 3u) << "stuck at level " << fit.stuckAt << ": " << fit.why;
    const auto faults = campaign::CheckCurve(HeldOut(fit));
    std::string all;
    for (const auto& f : faults) all += "level " + std::to_string(f.level) + ": " + f.rule + "\n";
    EXPECT_TRUE(faults.empty()) << all;
    EXPECT_GE(fit.levels[1].heldCasual, fit.levels[2].heldCasual + 0.07 - 1e-9);
    EXPECT_GE(fit.levels[1].heldCasual, fit.levels[0].heldCasual + 0.07 - 1e-9);
    for (const auto& c : fit.levels) {
        EXPECT_GE(c.budget, 6);
        EXPECT_LE(c.budget, 40);
        EXPECT_EQ(c.tuneStrong, 1.0) << "level " << c.level;
    }
}

TEST(CurveFit, NamesTheFirstLevelNoChoiceReaches) {
    // Level 32 is won by the casual bot at most 20 % of the time, under the floor of 30 %.
    std::vector<ProbedBoard> boards = {Board(31, 0, 8, 0.95, 0.01), Board(32, 0, 8, 0.10, 0.02, 0.20),
                                       Board(33, 0, 8, 0.80, 0.02)};
    const campaign::FitResult fit = campaign::FitCurve(boards);
    EXPECT_TRUE(fit.levels.empty());
    EXPECT_EQ(fit.stuckAt, 32);
    EXPECT_NE(fit.why.find("no board"), std::string::npos) << fit.why;
}

TEST(CurveFit, GamesWithTheRealBudgetOverruleTheProbe) {
    // A level in a chapter's middle; the probe reads the budget it picks as winning every held-out
    // seed for the strong bot, but the games played with it lost two: another budget is needed.
    std::vector<ProbedBoard> boards = {Board(45, 0, 8, 0.60, 0.03)};
    campaign::FitResult fit = campaign::FitCurve(boards);
    ASSERT_EQ(fit.levels.size(), 1u);
    const int first = fit.levels[0].budget;
    boards[0].measured[first] = {{{58, 60}, {40, 60}}};
    fit = campaign::FitCurve(boards);
    ASSERT_EQ(fit.levels.size(), 1u);
    EXPECT_NE(fit.levels[0].budget, first);
    // Measured shares that keep the rules are taken as they are, with no margin: one loss of the
    // strong bot in 60 is within its 98 %.
    boards[0].measured.clear();
    for (int budget = 6; budget <= 40; ++budget)
        boards[0].measured[budget] = {{{59, 60}, {budget == first ? 43 : 20, 60}}};
    fit = campaign::FitCurve(boards);
    ASSERT_EQ(fit.levels.size(), 1u) << fit.why;
    EXPECT_EQ(fit.levels[0].budget, first);
    EXPECT_DOUBLE_EQ(fit.levels[0].heldStrong, 59.0 / 60);
}

TEST(CurveFit, BudgetsStepGentlyInsideAChapterItsOpenerAside) {
    // Level 35 would come nearest its target with 8 shots, but level 36 needs 20 of the strong bot:
    // 35 is raised to 13, 20 being within 1.6 times that. Level 41 opens a chapter and may need 30
    // shots between neighbours of a few.
    std::vector<ProbedBoard> boards = {Board(35, 0, 8, 0.80, 0.01), Board(36, 0, 20, 0.79, 0.01),
                                       Board(40, 0, 6, 0.70, 0.01), Board(41, 0, 30, 0.95, 0.00),
                                       Board(42, 0, 6, 0.84, 0.01)};
    const campaign::FitResult fit = campaign::FitCurve(boards);
    ASSERT_EQ(fit.levels.size(), 5u) << "stuck at level " << fit.stuckAt << ": " << fit.why;
    std::map<int, int> budget;
    for (const auto& c : fit.levels) budget[c.level] = c.budget;
    EXPECT_EQ(budget[35], 13);
    EXPECT_EQ(budget[36], 20);
    EXPECT_EQ(budget[41], 30);
    EXPECT_EQ(budget[42], 6);
    EXPECT_LT(budget[40], 19);
}

TEST(CurveFit, ReadsProbesAndWritesTheChosenBoards) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "curve-fit-probes";
    fs::remove_all(dir);
    // Two boards of level 50: the casual bot wins every game on board 0 within the 6 shots the
    // strong bot needs at least, far above the level's target, and half of them on board 1.
    for (int v = 0; v < 2; ++v) {
        fs::create_directories(dir / std::to_string(v) / "levels");
        fs::create_directories(dir / std::to_string(v) / "games");
        std::ofstream(dir / std::to_string(v) / "levels" / "Level50.xml")
            << "<Game>\n<Row>2</Row>\n<Row0>10,20,10</Row0>\n<Row1>" << (v ? "30,30,20" : "20,20,30")
            << "</Row1>\n</Game>\n";
        std::ofstream csv(dir / std::to_string(v) / "games" / "campaign.csv");
        csv << "level,strength,seed,won,outcome,shots,budget,spent,score,stars,frames,power_ups\n";
        for (int seed = 1; seed <= 160; ++seed) {
            csv << "50,strong," << seed << ",1,won,5,99,5,900,3,600,0\n";
            const bool won = v == 0 || seed % 2 == 0;
            csv << "50,casual," << seed << "," << won << "," << (won ? "won" : "lost") << ",9,99,"
                << (!won     ? 0
                    : v == 0 ? 6
                             : 6 + seed % 4)
                << ",800,2,900,0\n";
        }
        csv << "a line that is not a game\n";
    }
    std::vector<std::string> notes;
    std::vector<ProbedBoard> boards = campaign::ReadProbes(dir.string(), 101, notes);
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[1].variant, 1);
    EXPECT_EQ(boards[0].tune[kCasual].games, 100);
    EXPECT_EQ(boards[0].held[kCasual].games, 60);
    EXPECT_EQ(boards[1].held[kCasual].WinsWithin(99), 30);
    EXPECT_EQ(notes.size(), 2u);  // one line per file that held a line that is not a game
    campaign::FitRules rules;
    rules.curve.casualLeast = 0.30;
    const campaign::FitResult fit = campaign::FitCurve(boards, rules);
    ASSERT_EQ(fit.levels.size(), 1u) << fit.why;
    EXPECT_EQ(fit.levels[0].board->variant, 1);  // board 0 cannot come near the level's target
    campaign::Tuning tuning;
    tuning[50] = {50, 12, {100, 200, 300}, boards[0].board, 0};
    campaign::ApplyFit(fit, tuning);
    EXPECT_EQ(tuning[50].variant, 1);
    EXPECT_EQ(tuning[50].board, campaign::FileFingerprint((dir / "1" / "levels").string(), 50));
    EXPECT_EQ(tuning[50].moves, fit.levels[0].budget);
    EXPECT_EQ(tuning[50].stars[2], 0);  // a new board's stars are measured again
    fs::remove_all(dir);
}
