/*
 * Keeps the tuning table as text, one brace-enclosed entry per line, and sets its star targets
 * from the scores of played games. ReadTuning and WriteTuning share one line format, so a change
 * to either needs the same change in the other. TuneStars works on a table already in memory: it
 * replaces star targets, fills in a missing board fingerprint and leaves saving to the caller.
 */
#include "tools/campaign/CampaignTuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/Resources.h"
#include "game/core/GlobalData.h"
#include "game/core/MapData.h"
#include "tools/levelgen/BoardRules.h"
#include "tools/levelgen/Tuning.h"

namespace campaign {

// Hashes only the text inside the Row elements, each followed by a newline, so edits elsewhere in
// the XML leave the result alone. A file that cannot be opened gives the fingerprint of no rows.
std::uint32_t FileFingerprint(const std::string& levelsDir, int level) {
    std::string text;
    if (!levelsDir.empty()) {
        std::ifstream in(levelsDir + "/Level" + std::to_string(level) + ".xml", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    } else if (auto t = engine::Resources::LoadText(MapData::ResourceName(level))) {
        text = *t;
    }
    std::string rows;
    static const std::regex row("<Row([0-9]+)>([^<]*)</Row[0-9]+>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
        rows += (*it)[2].str() + "\n";
    return levelgen::BoardFingerprint(rows);
}

namespace {

int RoundTo(double v, int step) {
    return int(std::lround(v / step)) * step;
}

// Interpolates between the two nearest sorted values: for {100, 200, 400} and q = 0.75 the
// position is 1.5, which gives 300.
double Quantile(std::vector<int> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double at = q * double(v.size() - 1);
    size_t lo = size_t(at), hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

std::map<int, std::vector<const Game*>> ByLevel(const std::vector<Game>& games, autoplay::Strength s) {
    std::map<int, std::vector<const Game*>> out;
    for (const Game& g : games)
        if (g.strength == s) out[g.level].push_back(&g);
    return out;
}

}  // namespace

Tuning ReadTuning(const std::string& path) {
    Tuning t;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        TuningEntry e;
        unsigned board = 0;
        // Six fields are enough, so a line without the variant is accepted and keeps variant 0;
        // comment lines match nothing and are skipped.
        if (std::sscanf(line.c_str(), " {%d, %d, {%d, %d, %d}, 0x%x, %d},", &e.level, &e.moves, &e.stars[0],
                        &e.stars[1], &e.stars[2], &board, &e.variant) >= 6) {
            e.board = board;
            t[e.level] = e;
        }
    }
    return t;
}

bool WriteTuning(const std::string& path, const Tuning& tuning) {
    std::ostringstream s;
    s << "// Written by tools/campaign (--fit-curve, --tune-stars);\n"
         "// {level, moves, {star1, star2, star3}, board fingerprint, board variant}.\n";
    for (const auto& [level, e] : tuning) {
        char line[128];
        std::snprintf(line, sizeof line, "{%d, %d, {%d, %d, %d}, 0x%08x, %d},\n", e.level, e.moves, e.stars[0],
                      e.stars[1], e.stars[2], e.board, e.variant);
        s << line;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << s.str();
    // Closing first flushes the buffer, so a failed write shows in the state returned.
    out.close();
    return bool(out);
}

void TuneStars(const std::vector<Game>& games, const std::string& levelsDir, Tuning& tuning) {
    auto strong = ByLevel(games, autoplay::Strength::Strong);
    auto casual = ByLevel(games, autoplay::Strength::Casual);
    for (const auto& [level, list] : strong) {
        std::vector<int> strongScores, casualScores, all;
        for (const Game* g : list)
            if (g->outcome.result == GameOutcome::Result::Won) strongScores.push_back(g->outcome.score);
        for (const Game* g : casual[level])
            if (g->outcome.result == GameOutcome::Result::Won) casualScores.push_back(g->outcome.score);
        all = strongScores;
        all.insert(all.end(), casualScores.begin(), casualScores.end());
        // A level without a single win keeps the targets it had.
        if (all.empty()) continue;
        const int lowest = *std::min_element(all.begin(), all.end());
        int two = RoundTo(Quantile(casualScores.empty() ? strongScores : casualScores, 0.5), 50);
        int three = RoundTo(Quantile(strongScores.empty() ? casualScores : strongScores, 0.75), 50);
        // With a lowest win of 1230, 90 % is 1107 and the first target 1100. The two lines after
        // it keep the targets at least 100 apart even when the quantiles coincide.
        int one = std::max(50, int(std::floor(lowest * 0.9 / 50.0)) * 50);
        two = std::max(two, one + 100);
        three = std::max(three, two + 100);
        TuningEntry& e = tuning[level];
        e.level = level;
        e.stars[0] = one;
        e.stars[1] = two;
        e.stars[2] = three;
        if (e.board == 0) e.board = FileFingerprint(levelsDir, level);
    }
}

}  // namespace campaign
