// The campaign's picture as SVG: three panels over the levels, chapter by chapter.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "tools/campaign/Campaign.h"

namespace campaign {

namespace {

// The plot area is 1200 - 70 - 44 = 1086 wide. The left margin holds the guide labels, the right
// one the labels that Frame moves over when guides are crowded.
constexpr double kWidth = 1200, kLeft = 70, kRight = 44;
constexpr const char* kStrongColour = "#2a6fdb";
constexpr const char* kCasualColour = "#e8772e";
// Indexed by the star count minus one, so the first colour is for one star.
constexpr const char* kStarColours[3] = {"#d9d4c7", "#e9c46a", "#c99700"};

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Maps levels and fractions to picture coordinates for one panel. Both first and last are
// included, and last must not be below first, or the slot width turns infinite or negative.
struct Panel {
    double top, height;
    int first, last;
    double X(double level) const {  // the middle of a level's slot
        // With levels 1 to 120 a slot is 1086 / 120 = 9.05 wide, so level 1 is centred at 70 +
        // 4.525 = 74.525.
        double slot = (kWidth - kLeft - kRight) / (last - first + 1);
        return kLeft + (level - first + 0.5) * slot;
    }
    double Slot() const { return (kWidth - kLeft - kRight) / (last - first + 1); }
    // SVG's y grows downwards, hence the 1 - fraction: in a panel with top 70 and height 200, 0
    // lands on 270, 0.25 on 220 and 1 on 70.
    double Y(double fraction) const { return top + height * (1 - fraction); }
};

// Draws everything behind a panel's data, so it has to run before the data is written: later SVG
// elements cover earlier ones. The guides are fractions of the height, and guideLabels needs an
// entry for each of them.
void Frame(std::ostringstream& s, const Panel& p, const std::string& title, const std::vector<double>& guides,
           const std::vector<std::string>& guideLabels) {
    s << "<text x='" << kLeft << "' y='" << Num(p.top - 10) << "' class='title'>" << title << "</text>\n";
    s << "<rect x='" << kLeft << "' y='" << Num(p.top) << "' width='" << Num(kWidth - kLeft - kRight) << "' height='"
      << Num(p.height) << "' fill='#fafafa' stroke='#999'/>\n";
    for (size_t i = 0; i < guides.size(); ++i) {
        double y = p.Y(guides[i]);
        s << "<line x1='" << kLeft << "' x2='" << kWidth - kRight << "' y1='" << Num(y) << "' y2='" << Num(y)
          << "' stroke='#ccc' stroke-dasharray='4 3'/>\n";
        // Labels of guides close to the one before go to the right edge.
        const bool crowded = i > 0 && std::fabs(guides[i] - guides[i - 1]) * p.height < 12;
        // In a panel 200 high, 98 % lies 16 above 90 % and keeps its label on the left, while 100
        // % lies only 4 above 98 % and goes to the right.
        s << "<text x='" << (crowded ? kWidth - kRight + 4 : kLeft - 6) << "' y='" << Num(y + 4) << "' class='axis'"
          << (crowded ? "" : " text-anchor='end'") << ">" << guideLabels[i] << "</text>\n";
    }
    for (int level = p.first; level <= p.last; ++level) {
        // Passes levels 1, 11, 21 and so on, the first of each chapter of ten.
        if ((level - 1) % 10 != 0) continue;
        // Half a slot back from the middle is the slot's left edge, so the line falls between two
        // chapters and not through a level's marks.
        double x = p.X(level) - p.Slot() / 2;
        s << "<line x1='" << Num(x) << "' x2='" << Num(x) << "' y1='" << Num(p.top) << "' y2='" << Num(p.top + p.height)
          << "' stroke='#ddd'/>\n";
        s << "<text x='" << Num(x + 2) << "' y='" << Num(p.top + p.height + 14) << "' class='axis'>" << level
          << "</text>\n";
    }
}

// The y given is close to the text's baseline: the square spans y - 9 to y + 3 and the text sits
// at y + 2.
void Legend(std::ostringstream& s, double x, double y, const char* colour, const std::string& text) {
    s << "<rect x='" << Num(x) << "' y='" << Num(y - 9) << "' width='12' height='12' fill='" << colour << "'/>\n";
    s << "<text x='" << Num(x + 17) << "' y='" << Num(y + 2) << "' class='axis'>" << text << "</text>\n";
}

}  // namespace

std::string ChartSvg(const std::vector<LevelSummary>& levels, const std::string& title) {
    // The start values lose to any real level. maxBudget starts at 1 because the shots panel
    // divides by it.
    int first = 1 << 30, last = 0, maxBudget = 1;
    // Ordered by level, so the win line runs from left to right. The pointers refer into the
    // caller's vector, which outlives them here. If a level and strength occur twice, the later
    // summary is kept.
    std::map<int, const LevelSummary*> strong, casual;
    for (const LevelSummary& l : levels) {
        first = std::min(first, l.level);
        last = std::max(last, l.level);
        maxBudget = std::max(maxBudget, l.budget);
        (l.strength == autoplay::Strength::Strong ? strong : casual)[l.level] = &l;
    }
    // Without summaries first would still be 1 << 30 and last 0, giving a negative slot width. One
    // empty slot is drawn instead.
    if (levels.empty()) first = last = 1;
    std::ostringstream s;
    const double height = 860;
    s << "<svg xmlns='http://www.w3.org/2000/svg' width='" << kWidth << "' height='" << height << "' viewBox='0 0 "
      << kWidth << ' ' << height << "' font-family='DejaVu Sans, sans-serif'>\n";
    s << "<style>.title{font-size:15px;font-weight:bold;fill:#222}.axis{font-size:11px;fill:#555}"
         ".head{font-size:18px;font-weight:bold;fill:#111}</style>\n";
    s << "<rect width='100%' height='100%' fill='white'/>\n";
    s << "<text x='" << kLeft << "' y='26' class='head'>" << title << "</text>\n";

    // Win rate per level.
    Panel win{70, 200, first, last};
    Frame(s, win, "Levels won (share of seeds) by level", {0, 0.25, 0.5, 0.9, 0.98, 1},
          {"0 %", "25 %", "50 %", "90 %", "98 %", "100 %"});
    for (auto* side : {&strong, &casual}) {
        // Both maps have the same type, so the side is told apart by its address.
        const char* colour = side == &strong ? kStrongColour : kCasualColour;
        std::string path;
        // The first point starts the path with M and the others extend it with L, so a level
        // without a summary is bridged by a straight line.
        for (const auto& [level, l] : *side)
            path += (path.empty() ? "M" : " L") + Num(win.X(level)) + " " + Num(win.Y(l->winRate));
        s << "<path d='" << path << "' fill='none' stroke='" << colour << "' stroke-width='1.6'/>\n";
        // A title inside a circle is what viewers show as a tooltip, here with the exact counts.
        for (const auto& [level, l] : *side)
            s << "<circle cx='" << Num(win.X(level)) << "' cy='" << Num(win.Y(l->winRate)) << "' r='2.6' fill='"
              << colour << "'><title>level " << level << ": " << l->wins << " of " << l->games << "</title></circle>\n";
    }
    Legend(s, kWidth - 330, 52, kStrongColour, "strong bot");
    Legend(s, kWidth - 210, 52, kCasualColour, "casual bot");

    // Shots used against the budget.
    Panel shots{340, 200, first, last};
    // The middle label is halved as an integer: with a maxBudget of 25 the guide at 12.5 shots
    // reads 12.
    Frame(s, shots, "Shots used in won games (median) against the budget", {0, 0.5, 1},
          {"0", std::to_string(maxBudget / 2), std::to_string(maxBudget)});
    // Bars come from the strong side alone, so a level played only by the casual bot has none.
    // They are written before the dots, which would otherwise be hidden.
    for (const auto& [level, l] : strong) {
        double w = shots.Slot() * 0.8;
        double y = shots.Y(double(l->budget) / maxBudget);
        s << "<rect x='" << Num(shots.X(level) - w / 2) << "' y='" << Num(y) << "' width='" << Num(w) << "' height='"
          << Num(shots.top + shots.height - y) << "' fill='#e4e4e4'/>\n";
    }
    for (auto* side : {&strong, &casual}) {
        const char* colour = side == &strong ? kStrongColour : kCasualColour;
        for (const auto& [level, l] : *side) {
            // A level without a win has no shots to show; a dot at zero would look like a very
            // easy level.
            if (!l->wins) continue;
            // Dots and bars share the maxBudget scale, so a dot on a bar's upper edge means the
            // median win spent the whole budget.
            s << "<circle cx='" << Num(shots.X(level)) << "' cy='" << Num(shots.Y(l->medianShots / maxBudget))
              << "' r='2.6' fill='" << colour << "'/>\n";
        }
    }
    Legend(s, kWidth - 330, 322, "#e4e4e4", "budget");

    // Star shares of the wins: strong on the left half of each slot, casual on the right.
    Panel stars{610, 200, first, last};
    Frame(s, stars, "Stars of the won games (left: strong, right: casual)", {0, 0.5, 1}, {"0 %", "50 %", "100 %"});
    for (auto* side : {&strong, &casual}) {
        for (const auto& [level, l] : *side) {
            if (!l->wins) continue;
            // Two bars of 0.42 fill 0.84 of a slot and leave a gap to the next level.
            double w = stars.Slot() * 0.42;
            double x = stars.X(level) + (side == &strong ? -w : 0);
            // The foot of the next piece of the stack. With 2, 3 and 5 of 10 wins at one, two and
            // three stars, the pieces start at 0, 0.2 and 0.5 and end at 1.
            double base = 0;
            for (int k = 0; k < 3; ++k) {
                double share = double(l->stars[k]) / l->wins;
                if (share <= 0) continue;
                s << "<rect x='" << Num(x) << "' y='" << Num(stars.Y(base + share)) << "' width='" << Num(w)
                  << "' height='" << Num(stars.height * share) << "' fill='" << kStarColours[k] << "'/>\n";
                base += share;
            }
        }
    }
    // The entries start at x 870, 970 and 1070, on a line just above the panel's top at 610.
    for (int k = 0; k < 3; ++k)
        Legend(s, kWidth - 330 + 100 * k, 592, kStarColours[k], std::to_string(k + 1) + (k ? " stars" : " star"));
    s << "<text x='" << kWidth / 2 << "' y='" << height - 12 << "' class='axis' text-anchor='middle'>level</text>\n";
    s << "</svg>\n";
    return s.str();
}

}  // namespace campaign
