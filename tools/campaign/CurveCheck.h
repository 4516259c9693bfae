// CurveCheck: whether the campaign's win rates make the difficulty curve the game promises, on
// seeds the tuning never saw: the strong bot wins nearly every game, a person wins the first
// chapter almost always and every level often enough, difficulty climbs in small steps inside a
// chapter, and each chapter opens with a breather that stands out from the levels around it.
#pragma once
#include <string>
#include <vector>

#include "tools/campaign/Campaign.h"

namespace campaign {

struct CurveRules {
    double strongLeast = 0.98;       // on every level
    double casualFirstLeast = 0.95;  // on levels 1 .. firstLevels
    int firstLevels = 10;
    double casualLeast = 0.30;       // on every level
    double neighbourStep = 0.15;     // most a rate may move between neighbours inside a chapter
    double openerLead = 0.05;        // least a chapter's first level stands above both neighbours
    double wideChapterLeast = 0.90;  // chapter 1 with a clumsier hand
};

// One level's shares of games won; negative: not played. `wide`: the casual bot's with the wider
// aim error.
struct CurveLevel {
    int level = 0;
    double strong = -1, casual = -1, wide = -1;
};

struct CurveFault {
    enum class Kind { StrongShare, CasualShare, NeighbourStep, OpenerLead, WideHand };
    int level = 0;
    Kind kind = Kind::StrongShare;
    std::string rule;
};

// The lead a chapter's first level needs over a neighbour. A level of the first chapter must stay
// at 95 % or more itself, so a lead of five points over one would pin it at exactly 95 %: over
// those (level 2 for the first level, level 10 for the eleventh) the opener need only not fall
// below it.
double OpenerLead(int neighbour, const CurveRules& rules);

// The rules broken, in level order. Rules that need a level not played are not judged. Chapter 1
// with the wider hand is judged on the mean of its levels' shares and named at its weakest level.
std::vector<CurveFault> CheckCurve(const std::vector<CurveLevel>& levels, const CurveRules& rules = {});

// The win rates of a campaign's summaries, one entry per level.
std::vector<CurveLevel> CurveLevels(const std::vector<LevelSummary>& levels);

// The figures the check is judged on, per level and per chapter, as Markdown: win rates, three-star
// shares, median game length in shots and seconds (over every game, won or lost) and the budget.
std::string CurveTable(const std::vector<Game>& games);

}  // namespace campaign
