// LauncherDeal: which colours the launcher can deal from a board, as one rule for the board that
// deals them and for the level generator that lays boards out for it. Header only and free of the
// engine, so that tools can use it as it is.
#pragma once
#include <vector>

#include "game/core/BubbleKinds.h"

namespace LauncherDeal {

// The deal looks back this many entries from the end of the board's list, gone or not.
constexpr int LOOK_BACK = 91;
// An entry of the board's list whose bubble no longer exists.
constexpr int GONE = -1;

// The candidates the deal draws from, newest list entry first: every plain colour bubble among
// the last LOOK_BACK entries. `cells` is the board's list in list order, one level cell code
// (kind x 10 + special digit) per entry, GONE for a bubble that no longer exists. Loaded bubbles
// sit at the end of the list in level order, so the first candidates are the lowest rows.
inline std::vector<int> Candidates(const std::vector<int>& cells) {
    std::vector<int> out;
    int looked = 0;
    for (auto it = cells.rbegin(); it != cells.rend() && looked < LOOK_BACK; ++it, ++looked) {
        const int cell = *it;
        if (cell == GONE) continue;
        const int kind = LevelCell::KindOf(cell);
        if (BubbleKind::IsColour(kind) && LevelCell::SpecialOf(cell) == BubbleSpecial::PLAIN) out.push_back(kind);
    }
    return out;
}

// The draw picks uniformly among candidates [FirstDealt(n), n): the older half, which on a fresh
// board is the upper part of the layout rather than the rows the player is shooting at.
constexpr int FirstDealt(int candidates) {
    return candidates / 2;
}

// With no candidate at all the launcher gets colour 1.
constexpr int NO_CANDIDATE_COLOUR = 1;

// How often each colour code 1-6 is dealt, as shares that add up to 1 (index 0 unused).
inline std::vector<double> ColourShares(const std::vector<int>& cells) {
    std::vector<double> shares(BubbleKind::COLOURS + 1, 0.0);
    const std::vector<int> c = Candidates(cells);
    const int n = int(c.size());
    if (n == 0) {
        shares[NO_CANDIDATE_COLOUR] = 1.0;
        return shares;
    }
    const int first = FirstDealt(n);
    for (int i = first; i < n; ++i) shares[size_t(c[size_t(i)])] += 1.0 / double(n - first);
    return shares;
}

}  // namespace LauncherDeal
