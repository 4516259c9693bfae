// HexBoard: neighbourhoods, hanging and reachability checks.
#include "tools/levelgen/HexBoard.h"

#include <algorithm>
#include <queue>

namespace levelgen {

// Columns count from 1 and row 0 is the top. Odd rows sit half a step to the right, so the two
// cells above and below shift with the row's parity: column 3 of row 2 touches columns 2 and 3 in
// rows 1 and 3, while column 3 of row 1 touches columns 3 and 4 in rows 0 and 2. The result can
// lie off the board, so callers test Inside before reading a cell.
std::vector<GridPos> HexBoard::Neighbours(GridPos p) {
    // The board counts rows downwards as negative numbers; even ones start at the left edge.
    const int s = p.row % 2 == 0 ? 1 : 0;
    const int c = p.column, up = p.row - 1, down = p.row + 1;
    return {{c - 1, p.row}, {c - s, up}, {c + 1 - s, up}, {c + 1, p.row}, {c - s, down}, {c + 1 - s, down}};
}

// Goes row by row from the top, left to right. PlayOneShot relies on this order: it replaces its
// choice only for a strictly bigger group, so the highest place wins a tie.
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

// Floods from the filled cells of row 0 through every non-empty neighbour, whatever its kind, then
// clears what the flood missed and returns how many bubbles that was.
int HexBoard::DropUnhung() {
    std::vector<char> held(cells_.size(), 0);
    std::vector<GridPos> stack;
    for (int c = 1; c <= COLUMNS; ++c)
        if (At({c, 0}) != Cell::EMPTY) stack.push_back({c, 0});
    while (!stack.empty()) {
        GridPos p = stack.back();
        stack.pop_back();
        // Needs no bounds check, because only cells that passed Inside, or lie in row 0, are
        // pushed.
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

// Works on a copy because DropUnhung clears the cells it finds loose.
bool HexBoard::AllHung() const {
    HexBoard copy = *this;
    return copy.DropUnhung() == 0;
}

// A dragon in the lowest row always counts as exposed, since its lower neighbours lie past the
// board. Elsewhere one passable neighbour is enough; whether a shot can travel to that cell is not
// looked at here.
bool HexBoard::Exposed(GridPos dragon) const {
    for (GridPos n : Neighbours(dragon)) {
        if (n.row >= rows_) return true;
        if (Inside(n) && Cell::IsPassable(At(n))) return true;
    }
    return false;
}

// Dijkstra's search from the lowest row upwards, where entering a cell costs what it takes to
// clear it. The dragon's own cell is not charged: the answer is the cheapest cell beside any
// dragon. A way through one plain and one frozen bubble costs 2 + 3 = 5 halves, returned as 2.5;
// -1 means no way exists.
double HexBoard::DigCost() const {
    // Costs in half bubbles so that frost layers fit in integers.
    auto enterCost = [](int code) -> int {
        if (Cell::IsPassable(code)) return 0;
        // A negative cost makes the cell a wall, which push refuses to enter.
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
    // The search starts inside the lowest row, so a bubble there is paid for like any other.
    for (int c = 1; c <= COLUMNS; ++c) push({c, rows_ - 1}, 0);
    while (!open.empty()) {
        auto [cost, i] = open.top();
        open.pop();
        // A cell is queued again each time its cost drops; entries with an older, higher cost are
        // skipped here.
        if (cost != dist[size_t(i)]) continue;
        GridPos p{i % COLUMNS + 1, i / COLUMNS};
        for (GridPos n : Neighbours(p))
            if (Inside(n)) push(n, cost);
    }
    int best = kUnreached;
    for (GridPos d : Dragons())
        for (GridPos n : Neighbours(d))
            if (Inside(n) && dist[size_t(index(n))] < best) best = dist[size_t(index(n))];
    return best == kUnreached ? -1.0 : best / 2.0;
}

namespace {

// The board as groups a shot pops at once: colour bubbles of one colour that can match (neither
// frozen nor spreading) joined through each other; every other bubble on its own.
struct Groups {
    // Also serves as the visited mark while the groups are built.
    std::vector<int> of;  // group per cell, -1 for an empty cell
    std::vector<char> poppable;
    // Holds one entry per touching pair of cells, so a neighbour can appear several times.
    std::vector<std::vector<int>> next;  // neighbouring groups
    int count = 0;
};

bool Matchable(int code) {
    return Cell::IsColour(code) && (Cell::Digit(code) == 0 || Cell::Digit(code) == Cell::THUNDER);
}

// Numbers the groups in the order All meets their first cell, then links them in a second pass,
// once every cell has its final group.
Groups MakeGroups(const HexBoard& board) {
    Groups g;
    const int rows = board.Rows();
    auto index = [](GridPos p) { return size_t(p.row) * HexBoard::COLUMNS + size_t(p.column - 1); };
    g.of.assign(size_t(rows) * HexBoard::COLUMNS, -1);
    for (GridPos start : board.All()) {
        const int code = board.At(start);
        if (code == Cell::EMPTY || g.of[index(start)] >= 0) continue;
        const int id = g.count++;
        // See-through bubbles count as poppable too, so they are no wall to the searches over
        // groups.
        g.poppable.push_back(Cell::IsPoppable(code) || Cell::IsPassable(code));
        std::vector<GridPos> stack{start};
        g.of[index(start)] = id;
        // For a bubble that cannot match, the loop never runs and the group stays a single cell.
        while (!stack.empty() && Matchable(code)) {
            GridPos p = stack.back();
            stack.pop_back();
            for (GridPos n : HexBoard::Neighbours(p))
                if (board.Inside(n) && g.of[index(n)] < 0 && Matchable(board.At(n)) &&
                    Cell::Kind(board.At(n)) == Cell::Kind(code)) {
                    g.of[index(n)] = id;
                    stack.push_back(n);
                }
        }
    }
    g.next.assign(size_t(g.count), {});
    for (GridPos p : board.All()) {
        const int a = g.of[index(p)];
        if (a < 0) continue;
        for (GridPos n : HexBoard::Neighbours(p)) {
            if (!board.Inside(n)) continue;
            const int b = g.of[index(n)];
            if (b >= 0 && b != a) g.next[size_t(a)].push_back(b);
        }
    }
    return g;
}

}  // namespace

// Counts the groups to pop, one per shot, before a dragon has open space beside it. With a touched
// group in front and another behind it next to the dragon, the costs are 1 and 2 and the answer is
// 2. The result never exceeds limit, which also stands for no way found.
int HexBoard::ShotsToReach(int limit) const {
    const Groups g = MakeGroups(*this);
    auto index = [](GridPos p) { return size_t(p.row) * COLUMNS + size_t(p.column - 1); };
    // Groups a shot from below can touch cost one shot; each group behind them one more.
    std::vector<int> cost(size_t(g.count), limit);
    std::vector<char> open(cells_.size(), 0);
    std::vector<GridPos> stack;
    for (int c = 1; c <= COLUMNS; ++c) stack.push_back({c, rows_ - 1});
    std::vector<int> frontier;
    while (!stack.empty()) {
        GridPos p = stack.back();
        stack.pop_back();
        // Only empty cells let a shot through here, whereas DigCost also passes see-through ones
        // for free.
        if (!Inside(p) || open[index(p)] || At(p) != Cell::EMPTY) continue;
        open[index(p)] = 1;
        for (GridPos n : Neighbours(p)) stack.push_back(n);
    }
    for (GridPos p : All()) {
        const int id = g.of[index(p)];
        if (id < 0 || !g.poppable[size_t(id)]) continue;
        bool touched = p.row == rows_ - 1;
        for (GridPos n : Neighbours(p)) touched |= Inside(n) && open[index(n)];
        if (touched) cost[size_t(id)] = 1;
    }
    // Repeats until no cost drops, since a cheaper group can improve neighbours already visited in
    // the same pass. Unpoppable groups keep the cost limit, so no path leads through them.
    for (bool changed = true; changed;) {
        changed = false;
        for (int a = 0; a < g.count; ++a) {
            if (!g.poppable[size_t(a)]) continue;
            for (int b : g.next[size_t(a)])
                if (cost[size_t(b)] + 1 < cost[size_t(a)]) {
                    cost[size_t(a)] = cost[size_t(b)] + 1;
                    changed = true;
                }
        }
    }
    int best = limit;
    for (GridPos d : Dragons())
        for (GridPos n : Neighbours(d)) {
            if (!Inside(n)) continue;
            // An open cell already touches this dragon, so no group has to be popped first.
            if (open[index(n)]) return 0;
            const int id = g.of[index(n)];
            if (id >= 0 && g.poppable[size_t(id)]) best = std::min(best, cost[size_t(id)]);
        }
    return best;
}

// Returns the least count over all dragons, capped at limit. A dragon in the top row, or one
// joined to it by unpoppable bubbles alone, can't be parted, so its flow climbs until the cap
// stops it.
int HexBoard::ShotsToCutLoose(int limit) const {
    // The least number of groups whose popping parts a dragon from the top row: a maximum flow
    // from the dragon to the top through groups that carry one unit each (an unpoppable bubble
    // carries any number), found one augmenting path at a time.
    const Groups g = MakeGroups(*this);
    auto index = [](GridPos p) { return size_t(p.row) * COLUMNS + size_t(p.column - 1); };
    std::vector<char> top(size_t(g.count), 0);
    for (int c = 1; c <= COLUMNS; ++c)
        if (g.of[index({c, 0})] >= 0) top[size_t(g.of[index({c, 0})])] = 1;
    int best = limit;
    for (GridPos d : Dragons()) {
        const int source = g.of[index(d)];
        // Node n splits into n (in) and n + count (out); flow[{u, v}] on the residual graph.
        const int nodes = 2 * g.count + 1, sink = 2 * g.count;
        std::vector<std::vector<int>> adj(static_cast<size_t>(nodes));
        std::vector<std::vector<int>> capacity(static_cast<size_t>(nodes),
                                               std::vector<int>(static_cast<size_t>(nodes), 0));
        const int many = 1 << 20;
        auto edge = [&](int u, int v, int c) {
            // Both directions are listed because the search also follows reverse edges. The test
            // keeps repeated links between two groups from being listed twice; they only add
            // capacity.
            if (capacity[size_t(u)][size_t(v)] == 0 && capacity[size_t(v)][size_t(u)] == 0) {
                adj[size_t(u)].push_back(v);
                adj[size_t(v)].push_back(u);
            }
            capacity[size_t(u)][size_t(v)] += c;
        };
        for (int n = 0; n < g.count; ++n) {
            // The dragon's own group is unlimited, as the cut must fall on the groups that hold
            // it.
            edge(n, n + g.count, n == source || !g.poppable[size_t(n)] ? many : 1);
            for (int m : g.next[size_t(n)]) edge(n + g.count, m, many);
            if (top[size_t(n)]) edge(n + g.count, sink, many);
        }
        int flow = 0;
        // Stops once this dragon can't beat the best so far; the exact flow no longer matters
        // then.
        while (flow < best) {
            std::vector<int> from(static_cast<size_t>(nodes), -1);
            std::vector<int> queue{source};
            // Being its own predecessor marks the source as visited.
            from[size_t(source)] = source;
            for (size_t q = 0; q < queue.size() && from[size_t(sink)] < 0; ++q)
                for (int v : adj[size_t(queue[q])])
                    if (from[size_t(v)] < 0 && capacity[size_t(queue[q])][size_t(v)] > 0) {
                        from[size_t(v)] = queue[q];
                        queue.push_back(v);
                    }
            if (from[size_t(sink)] < 0) break;
            for (int v = sink; v != source; v = from[size_t(v)]) {
                // One unit per path is enough, since a path through any poppable group carries no
                // more. The reverse capacity lets a later path undo this choice.
                capacity[size_t(from[size_t(v)])][size_t(v)] -= 1;
                capacity[size_t(v)][size_t(from[size_t(v)])] += 1;
            }
            ++flow;
        }
        best = std::min(best, flow);
    }
    return best;
}

// The predicate sees empty cells as well, so it must reject Cell::EMPTY unless those are to be
// counted.
int HexBoard::CountIf(bool (*pred)(int)) const {
    int n = 0;
    for (int code : cells_)
        if (pred(code)) ++n;
    return n;
}

// Joins the row's codes with commas, left to right, writing 170 in place of the code for an empty
// cell.
std::string HexBoard::RowText(int row) const {
    std::string out;
    for (int c = 1; c <= COLUMNS; ++c) {
        if (c > 1) out += ',';
        int code = At({c, row});
        out += code == Cell::EMPTY ? "170" : std::to_string(code);
    }
    return out;
}

}  // namespace levelgen
