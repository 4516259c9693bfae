// The launcher's deal as the board and the level generator both work it out: which list entries it
// looks at, which of them it can deal, and how often each colour comes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/LauncherDeal.h"

namespace {

using LauncherDeal::GONE;

std::vector<int> Repeat(int cell, int times) {
    return std::vector<int>(size_t(times), cell);
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct DealCase {
    const char* what;
    std::vector<int> cells;       // the board's list, in list order
    std::vector<int> candidates;  // newest entry first
    std::vector<double> shares;   // colours 1..6
};

TEST(LauncherDeal, DealsTheOlderHalfOfThePlainColoursNearTheEnd) {
    const std::vector<DealCase> cases = {
        {"four colours in a row: the two older ones", {10, 20, 30, 40}, {4, 3, 2, 1}, {0.5, 0.5, 0, 0, 0, 0}},
        {"an odd count leaves the middle one to the older half", {10, 20, 30}, {3, 2, 1}, {0.5, 0.5, 0, 0, 0, 0}},
        {"one candidate is always dealt", {50}, {5}, {0, 0, 0, 0, 1, 0}},
        {"frozen, twice frozen, thunder, frozen thunder and spreading bubbles are not dealt",
         {11, 22, 33, 44, 70, 60},
         {6},
         {0, 0, 0, 0, 0, 1}},
        {"lockers, dragons and gone bubbles are passed over", {20, 130, 210, GONE, 40}, {4, 2}, {0, 1, 0, 0, 0, 0}},
        {"no candidate deals colour 1", {130, 190, 200}, {}, {1, 0, 0, 0, 0, 0}},
        {"the look back ends after 91 entries, gone ones included",
         Join({30}, Repeat(GONE, 91)),
         {},
         {1, 0, 0, 0, 0, 0}},
        {"one entry fewer reaches the colour", Join({30}, Repeat(GONE, 90)), {3}, {0, 0, 1, 0, 0, 0}},
        {"a colour that appears twice is dealt twice as often",
         {20, 20, 30, 10, 10, 10},
         {1, 1, 1, 3, 2, 2},
         {0, 2.0 / 3, 1.0 / 3, 0, 0, 0}},
    };
    for (const DealCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LauncherDeal::Candidates(c.cells), c.candidates);
        const std::vector<double> shares = LauncherDeal::ColourShares(c.cells);
        ASSERT_EQ(shares.size(), 7u);
        for (int colour = 1; colour <= 6; ++colour)
            EXPECT_NEAR(shares[size_t(colour)], c.shares[size_t(colour - 1)], 1e-9) << "colour " << colour;
    }
}

}  // namespace
