/*
 * Turns game results into win shares per level, tests them against the curve's bounds and prints
 * the figures as Markdown tables. CurveLevels merges the per-strength summaries into the entries
 * CheckCurve judges, where a negative share means not played and switches off the rules that need
 * it. CurveTable stands apart from both: it counts straight from the games and judges nothing.
 */
#include "tools/campaign/CurveCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace campaign {

namespace {

// Rates come from counts of games; a share that meets a bound exactly must not fail by rounding.
constexpr double kSlack = 1e-9;

std::string Pct(double v) {
    char s[16];
    std::snprintf(s, sizeof s, "%.1f %%", v * 100);
    return s;
}

bool Played(double v) {
    return v >= 0;
}

// Levels count from 1, so one is subtracted before dividing: level 10 falls in chapter index 0 and
// level 11 in index 1.
bool SameChapter(int a, int b) {
    return (a - 1) / 10 == (b - 1) / 10;
}

}  // namespace

double OpenerLead(int neighbour, const CurveRules& rules) {
    // With the default rules 0.95 + 0.05 reaches 1, so a neighbour up to level 10 asks for no
    // lead, while level 12 still asks for 0.05. A floor of 0.90 would leave room above it, and the
    // lead would then apply in the first chapter too.
    return neighbour <= rules.firstLevels && rules.casualFirstLeast + rules.openerLead > 1.0 - kSlack
               ? 0.0
               : rules.openerLead;
}

std::vector<CurveFault> CheckCurve(const std::vector<CurveLevel>& levels, const CurveRules& rules) {
    std::map<int, CurveLevel> at;
    for (const CurveLevel& l : levels) at[l.level] = l;
    // Level 0 and levels past the last are not in the map, so they read as not played and the
    // neighbour rules need no checks at the ends.
    auto casual = [&](int level) {
        auto it = at.find(level);
        return it == at.end() ? -1.0 : it->second.casual;
    };
    std::vector<CurveFault> faults;
    using Kind = CurveFault::Kind;
    auto fault = [&](int level, Kind kind, const std::string& rule) { faults.push_back({level, kind, rule}); };
    for (const auto& [level, l] : at) {
        if (Played(l.strong) && l.strong < rules.strongLeast - kSlack)
            fault(level, Kind::StrongShare, "strong bot wins " + Pct(l.strong) + ", under " + Pct(rules.strongLeast));
        if (!Played(l.casual)) continue;
        const double least = level <= rules.firstLevels ? rules.casualFirstLeast : rules.casualLeast;
        if (l.casual < least - kSlack)
            fault(level, Kind::CasualShare, "casual bot wins " + Pct(l.casual) + ", under " + Pct(least));
        // Looking only backwards judges each pair of neighbours once, at its later level.
        const double before = casual(level - 1);
        if (Played(before) && SameChapter(level - 1, level) &&
            std::fabs(l.casual - before) > rules.neighbourStep + kSlack)
            fault(level, Kind::NeighbourStep,
                  "casual share moves " + Pct(std::fabs(l.casual - before)) + " from level " +
                      std::to_string(level - 1) + ", more than " + Pct(rules.neighbourStep));
        if ((level - 1) % 10 == 0) {
            // A chapter's opener brings a new kind: it must read as a breather on both sides.
            for (int other : {level - 1, level + 1}) {
                // The level after an opener is bound from both directions: with level 11 at 90 %,
                // level 12 may reach at most 85 % by this rule and must keep at least 75 % by the
                // step rule.
                const double o = casual(other);
                const double lead = OpenerLead(other, rules);
                if (Played(o) && l.casual < o + lead - kSlack)
                    fault(level, Kind::OpenerLead,
                          "chapter opener's casual share " + Pct(l.casual) + " is not " + Pct(lead) + " above level " +
                              std::to_string(other) + "'s " + Pct(o));
            }
        }
    }
    double wideSum = 0;
    int wideLevels = 0, weakest = 0;
    for (const auto& [level, l] : at) {
        if (!SameChapter(level, 1) || !Played(l.wide)) continue;
        wideSum += l.wide;
        ++wideLevels;
        // Zero stands for no level yet, and the strict comparison keeps the lower level on a tie.
        if (!weakest || l.wide < at[weakest].wide) weakest = level;
    }
    if (wideLevels && wideSum / wideLevels < rules.wideChapterLeast - kSlack)
        fault(weakest, Kind::WideHand,
              "chapter 1 with the wide aim error: casual bot wins " + Pct(wideSum / wideLevels) + ", under " +
                  Pct(rules.wideChapterLeast) + " (this level " + Pct(at[weakest].wide) + ")");
    // The wide-hand fault is added last but belongs to a level of chapter 1. The sort moves it
    // there, and being stable it keeps the order of the rules within a level.
    std::stable_sort(faults.begin(), faults.end(),
                     [](const CurveFault& a, const CurveFault& b) { return a.level < b.level; });
    return faults;
}

std::vector<CurveLevel> CurveLevels(const std::vector<LevelSummary>& levels) {
    std::map<int, CurveLevel> out;
    for (const LevelSummary& s : levels) {
        // Both strengths of a level land in the same entry; a strength without a summary keeps its
        // -1.
        CurveLevel& l = out[s.level];
        l.level = s.level;
        (s.strength == autoplay::Strength::Strong ? l.strong : l.casual) = s.winRate;
    }
    std::vector<CurveLevel> list;
    for (const auto& [level, l] : out) list.push_back(l);
    return list;
}

namespace {

struct Figures {
    int games = 0, wins = 0, three = 0;
    std::vector<int> shots;
    std::vector<double> seconds;
};

template <typename T>
double MedianOf(std::vector<T> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? double(v[n / 2]) : (double(v[n / 2 - 1]) + double(v[n / 2])) / 2;
}

struct Row {
    std::string name;
    // Indexed by strength. The table's head names the strong bot's columns first, so its enum
    // value has to be 0.
    Figures f[2];
    int budgetLo = 0, budgetHi = 0;
};

void Add(Row& row, const Game& g) {
    Figures& f = row.f[int(g.strength)];
    ++f.games;
    const bool won = g.outcome.result == GameOutcome::Result::Won;
    f.wins += won;
    f.three += won && g.outcome.stars == 3;
    f.shots.push_back(g.outcome.shots);
    f.seconds.push_back(double(g.outcome.frames) / 60.0);
    if (g.outcome.budget > 0) {
        // A low of 0 means no budget seen yet, so the first one is taken as it is; a plain minimum
        // would stay at 0.
        row.budgetLo = row.budgetLo ? std::min(row.budgetLo, g.outcome.budget) : g.outcome.budget;
        row.budgetHi = std::max(row.budgetHi, g.outcome.budget);
    }
}

std::string Line(const Row& r) {
    std::ostringstream s;
    s << "| " << r.name;
    for (const Figures& f : r.f) {
        if (!f.games) {
            s << " | – | – | – | –";
            continue;
        }
        char cell[96];
        // Three-star games are a share of the wins, not of all games: 20 games with 10 won, 4 of
        // them with three stars, print 50 % and 40 %.
        std::snprintf(cell, sizeof cell, " | %.1f %% | %.0f %% | %.0f | %.0f s", 100.0 * f.wins / f.games,
                      f.wins ? 100.0 * f.three / f.wins : 0.0, MedianOf(f.shots), MedianOf(f.seconds));
        s << cell;
    }
    s << " | " << r.budgetLo;
    if (r.budgetHi != r.budgetLo) s << "–" << r.budgetHi;
    s << " |\n";
    return s.str();
}

}  // namespace

std::string CurveTable(const std::vector<Game>& games) {
    std::map<int, Row> levels, chapters;
    for (const Game& g : games) {
        // Each game counts in two rows, so a chapter's medians come from its games and not from
        // its levels' medians.
        Add(levels[g.level], g);
        Add(chapters[(g.level - 1) / 10], g);
    }
    const char* head =
        " | strong: won | strong: 3 stars | strong: shots | strong: time | casual: won | casual: 3 stars | casual: "
        "shots | casual: time | budget |\n|---|---|---|---|---|---|---|---|---|---|\n";
    std::ostringstream out;
    out << "| chapter" << head;
    for (auto& [c, row] : chapters) {
        row.name = std::to_string(c + 1) + " (" + std::to_string(c * 10 + 1) + "–" + std::to_string(c * 10 + 10) + ")";
        out << Line(row);
    }
    out << "\n| level" << head;
    for (auto& [level, row] : levels) {
        row.name = std::to_string(level);
        out << Line(row);
    }
    return out.str();
}

}  // namespace campaign
