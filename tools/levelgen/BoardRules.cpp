// BoardRules: measuring a starting board, and a plain model of its first few shots for the deal.
#include "tools/levelgen/BoardRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/LauncherDeal.h"

namespace levelgen {

namespace View {

double RowY(int rows, int fileRow) {
    const double boardY = std::max(RADIUS * (rows - 1) + BOT_LIMIT, TOP_LIMIT);
    return boardY - ROW_PITCH * fileRow;
}

int RowsUntilInView(int rows, int fileRow) {
    // Shown: at least the bird's half of the bubble is below the HUD. Hidden: wholly above the top
    // of the screen. Anything between sits under the HUD.
    const double shownBelow = HUD_BOTTOM - RADIUS / 2, hiddenAbove = HALF_HEIGHT + RADIUS;
    const double y = RowY(rows, fileRow);
    if (y <= shownBelow + 1e-9) return 0;
    if (y < hiddenAbove - 1e-9) return -1;
    // Each row cleared from the bottom lowers the board by one spacing, down to its resting height.
    const double boardY = RowY(rows, 0), canSink = boardY - TOP_LIMIT;
    for (int k = 1; RADIUS * (k - 1) <= canSink; ++k)
        if (y - std::min(RADIUS * k, canSink) <= shownBelow + 1e-9) return k;
    return -1;
}

}  // namespace View

namespace Rules {

int MaxRows(int level) {
    return level > 110 ? MAX_ROWS_LAST_CHAPTER : MAX_ROWS;
}

bool ThunderPuzzle(int level) {
    return level == 77 || level == 95 || level == 112;
}

}  // namespace Rules

namespace {

size_t at(GridPos p) {
    return size_t(p.row) * HexBoard::COLUMNS + size_t(p.column - 1);
}

// A colour bubble a shot can join: plain or thunder, not frozen.
bool Joinable(int code) {
    if (!Cell::IsColour(code)) return false;
    const int d = Cell::Digit(code);
    return d == 0 || d == Cell::THUNDER;
}

// Cells a shot can fly to from below: free or see-through cells joined to the space under the
// board. The model lets a shot go wherever a chain of such cells leads.
std::vector<char> OpenToShots(const HexBoard& board) {
    std::vector<char> open(size_t(board.Rows()) * HexBoard::COLUMNS, 0);
    std::vector<GridPos> stack;
    for (int c = 1; c <= HexBoard::COLUMNS; ++c) stack.push_back({c, board.Rows() - 1});
    while (!stack.empty()) {
        GridPos p = stack.back();
        stack.pop_back();
        if (!board.Inside(p) || open[at(p)] || !Cell::IsPassable(board.At(p))) continue;
        open[at(p)] = 1;
        for (GridPos n : HexBoard::Neighbours(p)) stack.push_back(n);
    }
    return open;
}

bool Reachable(const HexBoard& board, const std::vector<char>& open, GridPos p) {
    for (GridPos n : HexBoard::Neighbours(p)) {
        if (n.row >= board.Rows()) return true;
        if (board.Inside(n) && open[at(n)]) return true;
    }
    return false;
}

std::vector<GridPos> SameColourGroup(const HexBoard& board, GridPos from, int colour, bool (*member)(int)) {
    std::vector<GridPos> group, stack{from};
    std::vector<char> seen(size_t(board.Rows()) * HexBoard::COLUMNS, 0);
    while (!stack.empty()) {
        GridPos p = stack.back();
        stack.pop_back();
        if (!board.Inside(p) || seen[at(p)]) continue;
        seen[at(p)] = 1;
        const int code = board.At(p);
        if (!(p == from) && !(member(code) && Cell::Kind(code) == colour)) continue;
        if (!(p == from)) group.push_back(p);
        for (GridPos n : HexBoard::Neighbours(p)) stack.push_back(n);
    }
    return group;
}

bool AnyColour(int code) {
    return Cell::IsColour(code);
}

std::vector<int> ListCells(const HexBoard& board, const std::vector<GridPos>& list) {
    std::vector<int> cells;
    cells.reserve(list.size());
    for (GridPos p : list) cells.push_back(board.At(p));
    return cells;
}

// One shot of a plain player: the colour the launcher deals most often goes where it joins the
// biggest group it can reach (the highest such place on a tie), and pops with it; what no longer
// hangs falls. A shot that joins nothing stays, at the front of the list as the board keeps it.
void PlayOneShot(HexBoard& board, std::vector<GridPos>& list) {
    const std::vector<double> shares = LauncherDeal::ColourShares(ListCells(board, list));
    const int colour = int(std::max_element(shares.begin() + 1, shares.end()) - shares.begin());
    const std::vector<char> open = OpenToShots(board);
    GridPos best{0, 0};
    size_t bestGroup = 0;
    bool found = false;
    for (GridPos p : board.All()) {
        if (!open[at(p)] || board.At(p) != Cell::EMPTY) continue;
        bool holds = p.row == 0;
        for (GridPos n : HexBoard::Neighbours(p)) holds |= board.Inside(n) && !Cell::IsPassable(board.At(n));
        if (!holds) continue;
        const size_t group = SameColourGroup(board, p, colour, Joinable).size();
        if (!found || group > bestGroup) {
            best = p;
            bestGroup = group;
            found = true;
        }
    }
    if (!found) return;
    if (bestGroup >= 2) {
        for (GridPos q : SameColourGroup(board, best, colour, Joinable)) board.At(q) = Cell::EMPTY;
    } else {
        board.At(best) = Cell::Make(colour);
        list.insert(list.begin(), best);
    }
    board.DropUnhung();
    std::erase_if(list, [&](GridPos p) { return board.At(p) == Cell::EMPTY; });
}

}  // namespace

double DealShare(const HexBoard& board, const std::vector<GridPos>& list) {
    const std::vector<double> shares = LauncherDeal::ColourShares(ListCells(board, list));
    const std::vector<char> open = OpenToShots(board);
    std::vector<char> reachable(BubbleKind::COLOURS + 1, 0);
    for (GridPos p : board.All())
        if (Joinable(board.At(p)) && Reachable(board, open, p)) reachable[size_t(Cell::Kind(board.At(p)))] = 1;
    double share = 0;
    for (int c = 1; c <= BubbleKind::COLOURS; ++c)
        if (reachable[size_t(c)]) share += shares[size_t(c)];
    return share;
}

BoardFigures Measure(const HexBoard& board) {
    BoardFigures f;
    const int rows = board.Rows();
    int bubbles = 0, colourBubbles = 0, groups = 0;
    int plain[BubbleKind::COLOURS + 1] = {}, present[BubbleKind::COLOURS + 1] = {};
    bool kind[int(Feature::Count)] = {};
    std::vector<char> grouped(size_t(rows) * HexBoard::COLUMNS, 0);
    f.symmetric = true;
    for (GridPos p : board.All()) {
        const int code = board.At(p);
        if ((code == Cell::EMPTY) != (board.At(HexBoard::Mirror(p)) == Cell::EMPTY)) f.symmetric = false;
        if (code == Cell::EMPTY) continue;
        ++bubbles;
        const int k = Cell::Kind(code), d = Cell::Digit(code);
        if (d == Cell::FROZEN) kind[int(Feature::Frozen)] = true;
        if (d == Cell::FROZEN_TWICE) kind[int(Feature::FrozenTwice)] = true;
        if (d == Cell::THUNDER) kind[int(Feature::Thunder)] = true;
        if (d == Cell::FROZEN_THUNDER) kind[int(Feature::FrozenThunder)] = true;
        if (Cell::IsSpreading(code)) kind[int(Feature::Spreading)] = true;
        if (k == Cell::TRANSPARENT) kind[int(Feature::Transparent)] = true;
        if (k == Cell::COIN) kind[int(Feature::Coin)] = true;
        if (k == Cell::LOCKER) kind[int(Feature::Locker)] = true;
        if (k == Cell::LOCKER_BOMBPROOF) kind[int(Feature::LockerBombproof)] = true;
        if (k == Cell::MONSTER) kind[int(Feature::Monster)] = true;
        if (k == Cell::MONSTER_SWALLOW) kind[int(Feature::MonsterSwallow)] = true;
        if (k == Cell::BLACK_HOLE) kind[int(Feature::BlackHole)] = true;
        if (d == Cell::THUNDER || d == Cell::FROZEN_THUNDER)
            for (int c = 1; c <= HexBoard::COLUMNS; ++c)
                if (Cell::IsDragon(board.At({c, p.row}))) f.thunderInDragonRow = true;
        if (!Cell::IsColour(code)) continue;
        ++colourBubbles;
        present[k] = 1;
        if (d == 0) ++plain[k];
        if (!grouped[at(p)]) {
            ++groups;
            grouped[at(p)] = 1;
            for (GridPos q : SameColourGroup(board, p, k, AnyColour)) grouped[at(q)] = 1;
        }
    }
    f.fill = rows > 0 ? double(bubbles) / double(rows * HexBoard::COLUMNS) : 0;
    f.meanGroup = groups > 0 ? double(colourBubbles) / groups : 0;
    f.minPlainPerColour = 1 << 20;
    for (int c = 1; c <= BubbleKind::COLOURS; ++c)
        if (present[c]) f.minPlainPerColour = std::min(f.minPlainPerColour, plain[c]);
    if (f.minPlainPerColour == 1 << 20) f.minPlainPerColour = 0;
    for (int i = 0; i < int(Feature::Count); ++i)
        if (kind[i]) f.kinds.push_back(Feature(i));

    for (GridPos d : board.Dragons()) {
        const int k = View::RowsUntilInView(rows, d.row);
        if (k < 0 && View::RowY(rows, d.row) < View::HALF_HEIGHT + View::RADIUS) f.dragonUnderHud = true;
        if (k >= 0 && (f.rowsToSight < 0 || k < f.rowsToSight)) f.rowsToSight = k;
    }

    // The deal on the board as it starts and after a few shots; room below the board for shots
    // that land under its lowest row.
    HexBoard play(rows + Rules::DEAL_SHOTS + 1);
    std::vector<GridPos> list;
    for (GridPos p : board.All())
        if (board.At(p) != Cell::EMPTY) {
            play.At(p) = board.At(p);
            list.push_back(p);
        }
    f.dealStart = DealShare(play, list);
    f.dealWorst = f.dealStart;
    // Once a dragon can be hit the game is as good as won, and what the launcher deals then no
    // longer matters.
    auto won = [&] {
        const auto dragons = play.Dragons();
        return dragons.empty() ||
               std::any_of(dragons.begin(), dragons.end(), [&](GridPos d) { return play.Exposed(d); });
    };
    for (int shot = 0; shot < Rules::DEAL_SHOTS && !won(); ++shot) {
        PlayOneShot(play, list);
        if (won()) break;
        f.dealWorst = std::min(f.dealWorst, DealShare(play, list));
    }
    return f;
}

std::vector<std::string> BoardFaults(int level, const HexBoard& board, const BoardFigures& f) {
    std::vector<std::string> out;
    auto number = [](double v, int decimals) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        return std::string(text);
    };
    const int maxRows = Rules::MaxRows(level);
    if (board.Rows() > maxRows)
        out.push_back(std::to_string(board.Rows()) + " rows, more than " + std::to_string(maxRows));
    if (f.fill < Rules::MIN_FILL - 1e-9 || f.fill > Rules::MAX_FILL + 1e-9)
        out.push_back(number(f.fill * 100, 0) + " % of its rows filled");
    if (f.meanGroup < Rules::MIN_MEAN_GROUP - 1e-9) out.push_back("a mean colour group of " + number(f.meanGroup, 2));
    if (f.minPlainPerColour < Rules::MIN_PLAIN_PER_COLOUR)
        out.push_back("a colour with only " + std::to_string(f.minPlainPerColour) + " plain bubbles");
    int others = 0;
    for (Feature k : f.kinds) others += k != NewFeature(level);
    if (others > Rules::MAX_OTHER_KINDS)
        out.push_back(std::to_string(others) + " special kinds besides the chapter's new one");
    if (f.thunderInDragonRow && !Rules::ThunderPuzzle(level)) out.push_back("a thunder bubble in a dragon's row");
    if (f.dragonUnderHud) out.push_back("a dragon under the HUD at the start");
    if (f.rowsToSight < 0 || f.rowsToSight > Rules::MAX_ROWS_TO_SIGHT)
        out.push_back("no dragon in view within " + std::to_string(Rules::MAX_ROWS_TO_SIGHT) + " rows of play");
    if (f.dealWorst < Rules::MIN_DEAL - 1e-9)
        out.push_back("a deal of " + number(f.dealWorst * 100, 0) + " % that the player can use");
    return out;
}

}  // namespace levelgen
