// HexBoard: neighbourhoods, hanging and reachability checks.
#include "tools/levelgen/HexBoard.h"

#include <queue>

namespace levelgen {

// Order: left, upper left, upper right, right, lower left, lower right. For column 5 of row 2 the
// upper pair is columns 4 and 5; for row 3, shifted right, it is 5 and 6. Callers must test Inside
// before reading a cell.
std::vector<GridPos> HexBoard::Neighbours(GridPos p) {
    // The board counts rows downwards as negative numbers; even ones start at the left edge.
    const int s = p.row % 2 == 0 ? 1 : 0;
    const int c = p.column, up = p.row - 1, down = p.row + 1;
    return {{c - 1, p.row}, {c - s, up}, {c + 1 - s, up}, {c + 1, p.row}, {c - s, down}, {c + 1 - s, down}};
}

std::vector<GridPos> HexBoard::All() const {
    std::vector<GridPos> out;
    for (int r = 0; r < rows_; ++r)
        for (int c = 1; c <= COLUMNS; ++c) out.push_back({c, r});
    return out;
}

std::vector<GridPos> HexBoard::Dragons() const {
    std::vector<GridPos> out;
    for (GridPos p : All())
        if (Cell::IsDragon(At(p))) out.push_back(p);
    return out;
}

// Floods from the filled cells of row 0 through filled neighbours, then empties what the flood did
// not reach and returns how many that were.
int HexBoard::DropUnhung() {
    std::vector<char> held(cells_.size(), 0);
    std::vector<GridPos> stack;
    for (int c = 1; c <= COLUMNS; ++c)
        if (At({c, 0}) != Cell::EMPTY) stack.push_back({c, 0});
    while (!stack.empty()) {
        GridPos p = stack.back();
        stack.pop_back();
        // A cell can be pushed by several neighbours before its turn comes; the mark makes the
        // later copies do nothing, which also ends the loop.
        char& mark = held[size_t(p.row) * COLUMNS + size_t(p.column - 1)];
        if (mark) continue;
        mark = 1;
        for (GridPos n : Neighbours(p))
            if (Inside(n) && At(n) != Cell::EMPTY) stack.push_back(n);
    }
    int dropped = 0;
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i] != Cell::EMPTY && !held[i]) {
            cells_[i] = Cell::EMPTY;
            ++dropped;
        }
    return dropped;
}

bool HexBoard::AllHung() const {
    // DropUnhung changes the board, so the question is put to a copy.
    HexBoard copy = *this;
    return copy.DropUnhung() == 0;
}

bool HexBoard::Exposed(GridPos dragon) const {
    for (GridPos n : Neighbours(dragon)) {
        // Tested before Inside, which would reject it: only below the last row does a position off
        // the board count as open.
        if (n.row >= rows_) return true;
        if (Inside(n) && Cell::IsPassable(At(n))) return true;
    }
    return false;
}

// Dijkstra's shortest path from the bottom row upwards, where entering a cell costs what it takes
// to clear it.
double HexBoard::DigCost() const {
    // Costs in half bubbles so that frost layers fit in integers.
    auto enterCost = [](int code) -> int {
        // Open cells are free, a plain bubble costs 2, a frozen one 3 and a twice frozen one 4; -1
        // makes a cell a wall.
        if (Cell::IsPassable(code)) return 0;
        if (!Cell::IsPoppable(code)) return -1;
        const int digit = Cell::Digit(code);
        if (digit == Cell::FROZEN || digit == Cell::FROZEN_THUNDER) return 3;
        if (digit == Cell::FROZEN_TWICE) return 4;
        return 2;
    };
    const int kUnreached = 1 << 29;
    std::vector<int> dist(cells_.size(), kUnreached);
    using Item = std::pair<int, int>;  // cost, cell index
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    auto index = [](GridPos p) { return p.row * COLUMNS + (p.column - 1); };
    auto push = [&](GridPos p, int base) {
        int cost = enterCost(At(p));
        if (cost < 0) return;
        int total = base + cost;
        if (total < dist[size_t(index(p))]) {
            dist[size_t(index(p))] = total;
            open.push({total, index(p)});
        }
    };
    // The cells of the bottom row are paid for as well, since a shot from below has to get through
    // them first.
    for (int c = 1; c <= COLUMNS; ++c) push({c, rows_ - 1}, 0);
    while (!open.empty()) {
        auto [cost, i] = open.top();
        open.pop();
        // A cheaper way to this cell was found after the entry was queued, so the entry is out of
        // date.
        if (cost != dist[size_t(i)]) continue;
        // Undoes index(): 13 gives column 5 of row 1.
        GridPos p{i % COLUMNS + 1, i / COLUMNS};
        for (GridPos n : Neighbours(p))
            if (Inside(n)) push(n, cost);
    }
    int best = kUnreached;
    // Dragons are walls themselves, so the cheapest cell beside one counts. Behind one plain and
    // one frozen bubble that is 2 + 3 = 5 halves, returned as 2.5.
    for (GridPos d : Dragons())
        for (GridPos n : Neighbours(d))
            if (Inside(n) && dist[size_t(index(n))] < best) best = dist[size_t(index(n))];
    return best == kUnreached ? -1.0 : best / 2.0;
}

int HexBoard::CountIf(bool (*pred)(int)) const {
    int n = 0;
    // Empty cells are passed to pred too, as -1, so it has to cope with negative codes.
    for (int code : cells_)
        if (pred(code)) ++n;
    return n;
}

std::string HexBoard::RowText(int row) const {
    std::string out;
    for (int c = 1; c <= COLUMNS; ++c) {
        if (c > 1) out += ',';
        int code = At({c, row});
        // An empty cell is written as 170; the -1 stays inside the generator.
        out += code == Cell::EMPTY ? "170" : std::to_string(code);
    }
    return out;
}

}  // namespace levelgen
