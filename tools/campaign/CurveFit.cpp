/*
 * Chooses one board and one shot budget per level by a shortest-path search over the levels in
 * order. ReadProbes collects the games per board, AddMeasured adds results played with real
 * budgets, FitCurve searches, and ApplyFit copies the outcome into the tuning table; they are
 * meant to run in that order. MakeCandidate decides what a level may use by itself, and Follows
 * what two neighbouring levels may use together. Candidates and the final choices point into the
 * caller's vector of boards, which must stay alive and unchanged until ApplyFit is done.
 */
#include "tools/campaign/CurveFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace campaign {

namespace {

constexpr double kSlack = 1e-9;

bool SameChapter(int a, int b) {
    return (a - 1) / 10 == (b - 1) / 10;
}

bool Opener(int level) {
    return (level - 1) % 10 == 0;
}

// One budget for one board, with the shares it gives.
struct Candidate {
    const ProbedBoard* board = nullptr;
    int budget = 0;
    double tuneCasual = 0, heldCasual = 0, tuneStrong = 0, heldStrong = 0;
    bool measured = false;  // the held-out shares come from games with this budget
    double cost = 0;
};

// A set without games counts as a share of 0, so it fails the floors instead of dividing by zero.
double Share(int wins, int games) {
    return games > 0 ? double(wins) / games : 0.0;
}

// The candidate for `budget` on `b`, or none when the strong bot does not win every seed with it
// or the casual bot wins too seldom for the level's place.
std::optional<Candidate> MakeCandidate(const ProbedBoard& b, int budget, const FitRules& rules) {
    const int strong = int(autoplay::Strength::Strong), casual = int(autoplay::Strength::Casual);
    Candidate c;
    c.board = &b;
    c.budget = budget;
    const SeedSet& st = b.tune[strong];
    // Without the check for no games, 0 wins of 0 would pass as winning every seed.
    if (st.games == 0 || st.WinsWithin(budget) < st.games) return std::nullopt;
    c.tuneStrong = 1.0;
    c.tuneCasual = Share(b.tune[casual].WinsWithin(budget), b.tune[casual].games);
    // Real games are held to the curve's own bound, a probe's reading to a perfect score: 59 wins
    // of 60 (98.3 %) pass the default 98 % here but are refused in the other branch.
    if (auto m = b.measured.find(budget); m != b.measured.end()) {
        c.measured = true;
        c.heldStrong = Share(m->second[strong].first, m->second[strong].second);
        c.heldCasual = Share(m->second[casual].first, m->second[casual].second);
        if (c.heldStrong < rules.curve.strongLeast - kSlack) return std::nullopt;
    } else {
        c.heldStrong = Share(b.held[strong].WinsWithin(budget), b.held[strong].games);
        c.heldCasual = Share(b.held[casual].WinsWithin(budget), b.held[casual].games);
        // Read off a probe, a held-out seed lost could be one more loss with the real budget.
        if (c.heldStrong < 1.0 - kSlack) return std::nullopt;
    }
    // With the default margins a level after the first chapter needs a held-out casual share of 32
    // % when read off a probe and 30 % when measured; in the first chapter it is 97 % and 95 %.
    const double least = b.level <= rules.curve.firstLevels ? rules.curve.casualFirstLeast : rules.curve.casualLeast;
    if (c.tuneCasual < least + rules.tuneMargin - kSlack) return std::nullopt;
    if (c.heldCasual < least + (c.measured ? 0.0 : rules.heldMargin) - kSlack) return std::nullopt;
    // The cost is the squared distance from the target plus a small price per shot, which settles
    // near ties in favour of the smaller budget. Ten more shots cost 0.0001, as much as a share
    // 0.01 off the target.
    const double t = FitTarget(b.level);
    // Only the tuning seeds choose; the held-out ones only accept or refuse.
    c.cost = (c.tuneCasual - t) * (c.tuneCasual - t) + 1e-5 * budget;
    return c;
}

// Whether `c` on its level may follow `p` on the level before.
bool Follows(const Candidate& p, const Candidate& c, const FitRules& rules) {
    const int level = c.board->level;
    // Across a gap in the level numbers there are no neighbours to compare, so anything may
    // follow.
    if (p.board->level != level - 1) return true;
    // The held-out margin is dropped only when both shares come from real games; one probe reading
    // in the pair is enough to keep it.
    const double tm = rules.tuneMargin, hm = p.measured && c.measured ? 0.0 : rules.heldMargin;
    const CurveRules& r = rules.curve;
    if (SameChapter(level - 1, level)) {
        if (std::fabs(c.tuneCasual - p.tuneCasual) > r.neighbourStep - tm + kSlack) return false;
        if (std::fabs(c.heldCasual - p.heldCasual) > r.neighbourStep - hm + kSlack) return false;
        // From a chapter's third level on, both budgets belong to levels after the opener, so the
        // opener's own budget never enters the ratio. The limit holds in both directions, for a
        // rise as for a drop.
        if ((level - 1) % 10 >= 2) {
            const int low = std::min(p.budget, c.budget), high = std::max(p.budget, c.budget);
            if (double(high) > rules.budgetStep * low + kSlack) return false;
        }
    }
    // A chapter's first level stands above both its neighbours.
    auto leads = [&](const Candidate& opener, const Candidate& other) {
        // By default level 11 must stand 0.05 above level 12 on the tuning seeds and 0.07 on
        // probed held-out seeds. Over level 10 the lead is 0, the margins fall away too, and it
        // need only not be lower.
        const double lead = OpenerLead(other.board->level, r);
        return opener.tuneCasual >= other.tuneCasual + lead + (lead > 0 ? tm : 0.0) - kSlack &&
               opener.heldCasual >= other.heldCasual + lead + (lead > 0 ? hm : 0.0) - kSlack;
    };
    // The opener may be the later or the earlier level of the pair, hence the swapped arguments in
    // the second test.
    if (Opener(level) && !leads(c, p)) return false;
    if (Opener(level - 1) && !leads(p, c)) return false;
    return true;
}

// The range of casual shares a level's boards reach, for the note on a level nothing fits.
std::string Reach(const std::vector<Candidate>& list) {
    // An empty list means MakeCandidate refused everything on this level; otherwise the level has
    // choices of its own and the link to the level before is what failed.
    if (list.empty())
        return "no board and budget keeps the strong bot winning every seed and the casual bot above its floor";
    double lo = 1, hi = 0;
    for (const Candidate& c : list) {
        lo = std::min(lo, c.heldCasual);
        hi = std::max(hi, c.heldCasual);
    }
    char s[160];
    std::snprintf(s, sizeof s, "%zu choices, casual held-out share %.0f-%.0f %%, none follows the level before",
                  list.size(), lo * 100, hi * 100);
    return s;
}

struct Row {
    int level = 0, strength = 0, budget = 0, spent = 0;
    std::uint32_t seed = 0;
    bool won = false;
};

// The rows of a campaign.csv; empty when it cannot be read.
std::vector<Row> ReadGames(const std::string& path, std::vector<std::string>& notes) {
    std::ifstream in(path);
    std::vector<Row> rows;
    if (!in) {
        notes.push_back(path + ": cannot read");
        return rows;
    }
    std::string line;
    std::getline(in, line);  // the header
    int bad = 0;
    while (std::getline(in, line)) {
        std::stringstream s(line);
        std::string f[8];
        // A short line leaves the remaining fields empty, and an empty number reads as 0.
        for (std::string& v : f) std::getline(s, v, ',');
        Row r;
        const auto strength = autoplay::ParseStrength(f[1]);
        char* end = nullptr;
        r.level = int(std::strtol(f[0].c_str(), &end, 10));
        // Text that is not a number parses as level 0, so this range check rejects it as well.
        if (!strength || r.level < 1 || r.level > 120) {
            ++bad;
            continue;
        }
        r.strength = int(*strength);
        r.seed = std::uint32_t(std::strtoul(f[2].c_str(), nullptr, 10));
        r.won = f[3] == "1";
        r.budget = std::atoi(f[6].c_str());
        r.spent = std::atoi(f[7].c_str());
        rows.push_back(r);
    }
    if (bad) notes.push_back(path + ": " + std::to_string(bad) + " lines are not games, left out");
    return rows;
}

}  // namespace

int SeedSet::WinsWithin(int budget) const {
    // Counts the wins that needed at most this many shots, which works only on sorted values: for
    // {8, 10, 10, 14} and a budget of 10 the answer is 3.
    return int(std::upper_bound(spent.begin(), spent.end(), budget) - spent.begin());
}

double FitTarget(int level) {
    if (level <= 10) return 1.0;
    const int chapter = (level - 1) / 10;  // 1 .. 11
    const int step = (level - 1) % 10;
    // Chapter 2 at about 88 %, the last at about 48 %; inside a chapter a few points down from
    // the opener's lead to its last level.
    const double base = 0.88 - 0.04 * (chapter - 1);
    // Chapter 2 has a base of 0.88, so level 11 aims at 0.96, level 12 at 0.895 and level 20 at
    // 0.855. In the last chapter the base is 0.48, giving 0.56 for level 111 and 0.455 for level
    // 120.
    if (step == 0) return std::min(0.97, base + 0.08);
    return base + 0.02 - 0.005 * step;
}

// Walks the levels in ascending order and keeps, for each candidate, the cheapest chain of choices
// that ends in it. Since Follows looks only one level back, this finds the cheapest chain over all
// levels without trying every combination.
FitResult FitCurve(const std::vector<ProbedBoard>& boards, const FitRules& rules) {
    std::map<int, std::vector<Candidate>> byLevel;
    for (const ProbedBoard& b : boards) {
        // The entry is made even if no budget qualifies, so the search gets stuck on that level
        // and reports it instead of passing over it.
        std::vector<Candidate>& list = byLevel[b.level];
        for (int budget = rules.leastBudget; budget <= rules.mostBudget; ++budget)
            if (auto c = MakeCandidate(b, budget, rules)) list.push_back(*c);
    }
    FitResult result;
    // Cheapest way to reach each candidate of each level, with the candidate before it.
    std::vector<std::vector<double>> best;
    std::vector<std::vector<int>> from;
    // Pointers to the lists inside byLevel, which is not changed any more once the search begins.
    std::vector<const std::vector<Candidate>*> order;
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [level, list] : byLevel) {
        std::vector<double> cost(list.size(), inf);
        std::vector<int> parent(list.size(), -1);
        bool any = false;
        for (size_t k = 0; k < list.size(); ++k) {
            if (order.empty()) {
                cost[k] = list[k].cost;
            } else {
                const std::vector<Candidate>& prev = *order.back();
                for (size_t j = 0; j < prev.size(); ++j) {
                    // An infinite cost marks a candidate that no valid chain reaches, so nothing
                    // may be built on it.
                    if (best.back()[j] == inf || !Follows(prev[j], list[k], rules)) continue;
                    const double c = best.back()[j] + list[k].cost;
                    // On equal costs the earlier predecessor stays, so the result depends on the
                    // order of the boards.
                    if (c < cost[k]) {
                        cost[k] = c;
                        parent[k] = int(j);
                    }
                }
            }
            any = any || cost[k] < inf;
        }
        // Stops at the first level no chain reaches; result.levels is still empty, which is how
        // the caller tells failure.
        if (!any) {
            result.stuckAt = level;
            result.why = Reach(list);
            return result;
        }
        order.push_back(&list);
        best.push_back(std::move(cost));
        from.push_back(std::move(parent));
    }
    if (order.empty()) return result;
    int k = int(std::min_element(best.back().begin(), best.back().end()) - best.back().begin());
    // Follows the stored predecessors from the cheapest last candidate back to the first level.
    // There k becomes -1, but the loop ends before using it.
    for (size_t i = order.size(); i-- > 0;) {
        const Candidate& c = (*order[i])[size_t(k)];
        result.levels.push_back(
            {c.board->level, c.board, c.budget, c.tuneCasual, c.heldCasual, c.tuneStrong, c.heldStrong});
        k = from[i][size_t(k)];
    }
    std::reverse(result.levels.begin(), result.levels.end());
    return result;
}

std::vector<ProbedBoard> ReadProbes(const std::string& dir, std::uint32_t firstHeldSeed,
                                    std::vector<std::string>& notes) {
    namespace fs = std::filesystem;
    std::vector<ProbedBoard> boards;
    std::error_code ec;
    std::vector<int> variants;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // Takes only folder names of one to three digits, so other entries are ignored and stoi
        // cannot fail or overflow.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() < 4)
            variants.push_back(std::stoi(name));
    }
    if (ec) notes.push_back(dir + ": " + ec.message());
    std::sort(variants.begin(), variants.end());
    for (int v : variants) {
        const std::string base = dir + "/" + std::to_string(v);
        std::map<int, ProbedBoard> byLevel;
        for (const Row& r : ReadGames(base + "/games/campaign.csv", notes)) {
            ProbedBoard& b = byLevel[r.level];
            b.level = r.level;
            b.variant = v;
            SeedSet& set = (r.seed < firstHeldSeed ? b.tune : b.held)[r.strength];
            // A lost game counts only here; the shots it used say nothing about the budget a win
            // needs.
            ++set.games;
            if (r.won) set.spent.push_back(r.spent);
        }
        for (auto& [level, b] : byLevel) {
            // The fingerprint is what AddMeasured later uses to find the board a campaign was
            // played on.
            b.board = FileFingerprint(base + "/levels", level);
            for (int s = 0; s < 2; ++s) {
                // WinsWithin searches by halves and would miscount on unsorted values.
                std::sort(b.tune[s].spent.begin(), b.tune[s].spent.end());
                std::sort(b.held[s].spent.begin(), b.held[s].spent.end());
            }
            boards.push_back(std::move(b));
        }
    }
    std::stable_sort(boards.begin(), boards.end(), [](const ProbedBoard& a, const ProbedBoard& b) {
        return a.level != b.level ? a.level < b.level : a.variant < b.variant;
    });
    return boards;
}

void AddMeasured(const std::string& dir, std::vector<ProbedBoard>& boards, std::vector<std::string>& notes) {
    std::map<std::pair<int, int>, std::array<std::pair<int, int>, 2>> counts;  // (level, budget)
    for (const Row& r : ReadGames(dir + "/games/campaign.csv", notes)) {
        // Seeds are not looked at here, so the campaign must have been played on held-out seeds
        // alone for the shares to count as held out.
        auto& c = counts[{r.level, r.budget}][size_t(r.strength)];
        c.first += r.won;
        c.second += 1;
    }
    std::map<int, std::uint32_t> fingerprints;
    for (const auto& [key, c] : counts) {
        const int level = key.first;
        if (!fingerprints.count(level)) fingerprints[level] = FileFingerprint(dir + "/levels", level);
        bool found = false;
        for (ProbedBoard& b : boards)
            if (b.level == level && b.board == fingerprints[level]) {
                // Replaces and does not add up: when two campaigns share a level, board and
                // budget, the one read last counts. Variants with the same fingerprint all receive
                // the figures.
                b.measured[key.second] = c;
                found = true;
            }
        if (!found) notes.push_back(dir + ": level " + std::to_string(level) + " was played on a board no probe has");
    }
}

void ApplyFit(const FitResult& fit, Tuning& tuning) {
    for (const FitChoice& c : fit.levels) {
        TuningEntry& e = tuning[c.level];
        // Has to come before the new fingerprint is stored, or a changed board would go unnoticed
        // and keep star targets from the old one. A changed budget alone leaves the stars as they
        // are.
        if (e.board != c.board->board) e.stars[0] = e.stars[1] = e.stars[2] = 0;
        e.level = c.level;
        e.variant = c.board->variant;
        e.board = c.board->board;
        e.moves = c.budget;
    }
}

}  // namespace campaign
