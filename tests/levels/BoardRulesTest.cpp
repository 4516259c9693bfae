// The board rules the built-in levels keep, each shown to see its fault on a small board, so that
// a rule that stopped seeing it cannot pass the levels by looking away.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tools/levelgen/BoardRules.h"

namespace {

using levelgen::GridPos;
using levelgen::HexBoard;

// A board from rows of cell codes, top row first; 0 is an empty cell.
HexBoard BoardFromRows(const std::vector<std::vector<int>>& rows) {
    HexBoard board(int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size() && c < 9; ++c)
            if (rows[r][c] != 0) board.At({int(c) + 1, int(r)}) = rows[r][c];
    return board;
}

std::string Joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += (out.empty() ? "" : "; ") + f;
    return out;
}

// Five rows rest at the top of the field, so row 0 sits under the HUD and row 1 shows. Three
// colours in thick columns round a dragon in row 2, with gaps to aim through.
HexBoard GoodBoard() {
    return BoardFromRows({{10, 10, 10, 20, 20, 20, 30, 30, 30},
                          {10, 10, 20, 20, 20, 0, 30, 30, 0},
                          {10, 0, 20, 210, 20, 0, 30, 0, 0},
                          {10, 10, 20, 20, 20, 0, 30, 30, 0},
                          {10, 0, 0, 0, 20, 0, 30, 0, 0}});
}

struct RuleCase {
    const char* what;
    int level;
    std::function<void(HexBoard&)> change;  // what spoils the good board
    const char* fault;                      // a phrase of the fault the rules must name; "" for none
};

TEST(BoardRules, NameTheFaultOfABoardThatBreaksOne) {
    auto everyCell = [](HexBoard& b, const std::function<void(GridPos, int&)>& f) {
        for (GridPos p : b.All()) f(p, b.At(p));
    };
    const std::vector<RuleCase> cases = {
        {"the good board", 5, [](HexBoard&) {}, ""},
        {"a dragon in the top row of a short board hides under the score", 5,
         [](HexBoard& b) {
             b.At({4, 2}) = 20;
             b.At({5, 0}) = 210;
         },
         "under the HUD"},
        {"a board with no space left", 5,
         [&](HexBoard& b) { everyCell(b, [](GridPos, int& c) { c = c < 0 ? 30 : c; }); }, "filled"},
        {"colours scattered one by one", 5,
         [&](HexBoard& b) {
             everyCell(b, [](GridPos p, int& c) { c = c < 0 || c == 210 ? c : 10 * (1 + (p.column + p.row) % 3); });
         },
         "mean colour group"},
        {"a colour that is nearly all frozen", 5,
         [&](HexBoard& b) { everyCell(b, [](GridPos p, int& c) { c = c == 30 && p.row > 0 ? 31 : c; }); },
         "plain bubbles"},
        // The deal comes from the older half of the list, the top rows; colour 4 is only up there,
        // walled in by lockers where no shot reaches it.
        {"a deal of a colour no shot can reach", 5,
         [&](HexBoard& b) { everyCell(b, [](GridPos p, int& c) { c = p.row == 0   ? 40
                                                                     : p.row == 1 ? 130
                                                                                  : c; }); },
         "deal"},
        {"a thunder bubble in the dragon's row", 25,
         [](HexBoard& b) {
             b.At({1, 2}) = 13;
         },
         "thunder"},
        {"five special kinds besides the chapter's new one", 75,
         [](HexBoard& b) {
             b.At({1, 1}) = 11;   // frozen
             b.At({5, 2}) = 70;   // spreading
             b.At({7, 2}) = 190;  // transparent
             b.At({1, 4}) = 200;  // coin
             b.At({5, 4}) = 130;  // locker
         },
         "special kinds"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        HexBoard board = GoodBoard();
        c.change(board);
        const std::string faults = Joined(levelgen::BoardFaults(c.level, board, levelgen::Measure(board)));
        if (*c.fault == '\0')
            EXPECT_EQ(faults, "");
        else
            EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    }

    const HexBoard tall = BoardFromRows(std::vector<std::vector<int>>(15, {10, 10, 10, 0, 20, 20, 20, 0, 0}));
    EXPECT_NE(Joined(levelgen::BoardFaults(5, tall, levelgen::Measure(tall))).find("15 rows, more than 14"),
              std::string::npos);
}

TEST(BoardRules, ADragonAboveTheScreenComesIntoViewAsTheBoardSinks) {
    namespace View = levelgen::View;
    struct SightCase {
        int rows, fileRow, rowsUntilInView;
    };
    const std::vector<SightCase> cases = {
        {5, 0, -1},  // a short board: its top row is under the HUD for good
        {5, 1, 0},   {8, 1, 0},  {9, 1, -1}, {9, 2, 0},
        {14, 7, -1}, {14, 8, 0}, {16, 6, 3},  // above the screen at the start, in view after three rows
        {16, 5, 4},                           // more than three rows away
    };
    for (const SightCase& c : cases)
        EXPECT_EQ(View::RowsUntilInView(c.rows, c.fileRow), c.rowsUntilInView)
            << c.rows << " rows, file row " << c.fileRow;
}

}  // namespace
