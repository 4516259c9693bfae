// The curve's rules on made-up win rates: a curve that meets every bound exactly passes, and each
// way of breaking it is named at the level that breaks it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/campaign/CurveCheck.h"

namespace {

using Levels = std::map<int, campaign::CurveLevel>;

// Three chapters that meet every rule, several of them exactly: level 2 at 95 %, level 26 at 30 %,
// steps of 5 to 10 points, chapter 2 opening five points above both its neighbours.
Levels Passing() {
    const double casual[30] = {1.00, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95,  //
                               1.00, 0.90, 0.85, 0.80, 0.75, 0.70, 0.65, 0.60, 0.55, 0.50,  //
                               0.60, 0.50, 0.45, 0.40, 0.35, 0.30, 0.30, 0.30, 0.30, 0.30};
    Levels l;
    for (int i = 1; i <= 30; ++i) l[i] = {i, i % 2 ? 1.0 : 0.98, casual[i - 1]};
    return l;
}

struct Case {
    const char* name;
    std::function<void(Levels&)> change;
    int level;         // where the fault is named; 0: none
    const char* says;  // a word of the fault's text
};

const Case kCases[] = {
    {"AsMadeUp", [](Levels&) {}, 0, ""},
    {"StrongBotLosesTooOften", [](Levels& l) { l[17].strong = 0.97; }, 17, "strong"},
    {"FirstChapterTooHard", [](Levels& l) { l[4].casual = 0.93; }, 4, "under 95"},
    {"LateLevelTooHard", [](Levels& l) { l[30].casual = 0.29; }, 30, "under 30"},
    {"StepTooSteepInsideAChapter", [](Levels& l) { l[15].casual = 0.60; }, 15, "from level 14"},
    {"StepDownFromTheOpenerTooSteep", [](Levels& l) { l[12].casual = 0.80; }, 12, "from level 11"},
    {"OpenerNotAboveTheLevelBefore",
     [](Levels& l) {
         l[21].casual = 0.54;
         l[22].casual = 0.45;
     },
     21, "level 20"},
    // Against a level of chapter 1, itself held at 95 % or more, an opener need only not be below.
    {"EleventhLevelLevelWithTheTenth",
     [](Levels& l) {
         l[10].casual = 0.98;
         l[11].casual = 0.98;
     },
     0, ""},
    {"EleventhLevelBelowTheTenth",
     [](Levels& l) {
         l[10].casual = 1.00;
         l[11].casual = 0.98;
     },
     11, "level 10"},
    {"OpenerNotAboveTheLevelAfter", [](Levels& l) { l[22].casual = 0.58; }, 21, "level 22"},
    // The game's first level has no level before it: it need only not fall below the second.
    {"FirstLevelLevelWithTheSecond", [](Levels& l) { l[2].casual = 1.00; }, 0, ""},
    {"FirstLevelBelowTheSecond",
     [](Levels& l) {
         l[1].casual = 0.96;
         l[2].casual = 0.97;
     },
     1, "level 2"},
    // A chapter may open far above where the last one ended: its new kind starts gently.
    {"BigStepIntoAChapterIsFine",
     [](Levels& l) {
         l[21].casual = 0.70;
         l[22].casual = 0.60;
     },
     0, ""},
    {"LevelNotPlayedIsNotJudged",
     [](Levels& l) {
         l[10].casual = -1;
         l[11].casual = 0.90;
         l[12].casual = 0.85;
     },
     0, ""},
    // Chapter 1 with a clumsier hand counts as a whole, at 90 % on the mean of its levels.
    {"WideAimErrorJustEnough",
     [](Levels& l) {
         for (int i = 1; i <= 10; ++i) l[i].wide = i == 4 ? 0.80 : 0.90 + 0.1 / 9;
     },
     0, ""},
    {"WideAimErrorBreaksChapterOne",
     [](Levels& l) {
         for (int i = 1; i <= 10; ++i) l[i].wide = i == 7 ? 0.70 : 0.92;
     },
     7, "wide aim error"},
};

class CurveCase : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(CurveCase, IsJudgedAtTheLevelThatBreaksIt) {
    Levels levels = Passing();
    GetParam().change(levels);
    std::vector<campaign::CurveLevel> list;
    for (const auto& [n, l] : levels) list.push_back(l);
    const auto faults = campaign::CheckCurve(list);
    std::string all;
    for (const auto& f : faults) all += "level " + std::to_string(f.level) + ": " + f.rule + "\n";
    if (!GetParam().level) {
        EXPECT_TRUE(faults.empty()) << all;
        return;
    }
    ASSERT_EQ(faults.size(), 1u) << all;
    EXPECT_EQ(faults[0].level, GetParam().level) << all;
    EXPECT_NE(faults[0].rule.find(GetParam().says), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(Rates, CurveCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
