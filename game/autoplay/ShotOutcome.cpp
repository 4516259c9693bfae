/*
 * Works out what a landed shot does to a copied board: what pops, thaws and falls, and how much
 * still lies between the shooter and a dragon. Resolve puts the shot into a Work, lets its
 * neighbours act on it, gathers a queue of bubbles to pop, pops them, drops what hangs loose and
 * counts the rest. The stages must keep this order, since each reads the cells and colours the one
 * before left behind. The given snapshot is not altered; the resulting board goes to `after` when
 * the caller wants it.
 */
#include "game/autoplay/ShotOutcome.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

namespace autoplay {

namespace {

bool IsColour(int id) {
    return id >= 1 && id <= 6;
}
bool IsSpreading(int id) {
    return id >= 7 && id <= 12;
}
bool IsDragon(int id) {
    return id >= 21 && id <= 25;
}
constexpr int BOMB = 26, RAINBOW = 27, LOCKER_BOMBPROOF = 14, MONSTER_SWALLOW = 15, MONSTER = 16, BLACK_HOLE = 18;

// Cost in half bubbles of clearing a cell on the way to a dragon.
int ClearCost(const SnapBubble& b) {
    if (BubbleKind::IsSeeThrough(b.id)) return 0;
    // Each layer of ice adds a half bubble: a colour bubble under two layers costs 4.
    if (IsColour(b.id) || IsSpreading(b.id)) return 2 + b.frost;
    return 6;  // lockers, monsters, the black hole: they only go when cut loose (or bombed)
}

// The board's cells while a shot is resolved: one bubble per cell at most, with the snapshot's
// list order kept so that the link order of the walks matches the board's.
class Work {
public:
    // `passed` holds indices into the snapshot's list. Bubbles left out here shift the later ones,
    // so a Work index is not a snapshot index.
    Work(const BoardSnapshot& s, const std::vector<int>& passed) : s_(s) {
        rows_ = -s.DeepestRow() + 4;
        cells_.assign(size_t(rows_) * 11, -1);
        bubbles_.reserve(s.bubbles.size() + 1);
        for (size_t i = 0; i < s.bubbles.size(); ++i) {
            if (std::find(passed.begin(), passed.end(), int(i)) != passed.end()) continue;
            Add(s.bubbles[i]);
        }
    }
    int Add(const SnapBubble& b) {
        int slot = Slot(b.column, b.row);
        bubbles_.push_back(b);
        alive_.push_back(true);
        int i = int(bubbles_.size()) - 1;
        // The first bubble in a cell keeps it. A later one at the same place stays in the list,
        // but walks over the cells do not meet it.
        if (slot >= 0 && cells_[size_t(slot)] < 0) cells_[size_t(slot)] = i;
        return i;
    }
    int At(int column, int row) const {
        int slot = Slot(column, row);
        return slot < 0 ? -1 : cells_[size_t(slot)];
    }
    // Live neighbours in link order.
    int Neighbours(int i, int out[6]) const {
        int cells[6][2];
        ShotPath::NeighbourCells(bubbles_[size_t(i)].column, bubbles_[size_t(i)].row, s_.startLeft, cells);
        int n = 0;
        for (auto& c : cells) {
            int k = At(c[0], c[1]);
            if (k >= 0 && k != i) out[n++] = k;
        }
        return n;
    }
    // The entry is only marked dead, so indices held in queues and groups stay valid. The cell is
    // cleared only if this bubble holds it, or another bubble's entry would be lost.
    void Remove(int i) {
        alive_[size_t(i)] = false;
        int slot = Slot(bubbles_[size_t(i)].column, bubbles_[size_t(i)].row);
        if (slot >= 0 && cells_[size_t(slot)] == i) cells_[size_t(slot)] = -1;
    }
    bool Alive(int i) const { return alive_[size_t(i)]; }
    SnapBubble& operator[](int i) { return bubbles_[size_t(i)]; }
    int size() const { return int(bubbles_.size()); }

    // Bubbles within `steps` links of `from` (`from` itself excluded), nearest first.
    std::vector<int> Within(int from, int steps) const {
        std::vector<int> found;
        std::vector<int> depth(bubbles_.size(), -1);
        std::deque<int> queue{from};
        depth[size_t(from)] = 0;
        while (!queue.empty()) {
            int i = queue.front();
            queue.pop_front();
            // A bubble at the limit is reported but not walked on from. Links run through occupied
            // cells, so a bubble beyond a gap is found only if a short enough way leads round it.
            if (depth[size_t(i)] == steps) continue;
            int nb[6];
            int n = Neighbours(i, nb);
            for (int k = 0; k < n; ++k) {
                if (depth[size_t(nb[k])] >= 0) continue;
                depth[size_t(nb[k])] = depth[size_t(i)] + 1;
                found.push_back(nb[k]);
                queue.push_back(nb[k]);
            }
        }
        return found;
    }
    // The unfrozen bubbles of `from`'s kind joined to it through that kind, `from` first.
    std::vector<int> Group(int from) const {
        // `from` is taken whatever its own ice, which the rainbow's count in Resolve allows for.
        // The list grows while it is walked, hence the loop by index.
        std::vector<int> group{from};
        std::vector<char> seen(bubbles_.size(), 0);
        seen[size_t(from)] = 1;
        const int id = bubbles_[size_t(from)].id;
        for (size_t k = 0; k < group.size(); ++k) {
            int nb[6];
            int n = Neighbours(group[k], nb);
            for (int j = 0; j < n; ++j) {
                const SnapBubble& b = bubbles_[size_t(nb[j])];
                if (seen[size_t(nb[j])] || b.id != id || b.frost != 0) continue;
                seen[size_t(nb[j])] = 1;
                group.push_back(nb[j]);
            }
        }
        return group;
    }

    // See DigCost in the header.
    int DigCost() const;

private:
    int Slot(int column, int row) const {
        if (column < 0 || column > 10 || row > 0 || -row >= rows_) return -1;
        return -row * 11 + column;
    }
    const BoardSnapshot& s_;
    int rows_ = 0;
    std::vector<int> cells_;
    std::vector<SnapBubble> bubbles_;
    std::vector<bool> alive_;
};

// Finds the cheapest way from the free row under the lowest bubble to a cell touching a dragon.
// Entering an empty cell costs nothing, entering a filled one its ClearCost. Two unfrozen colour
// bubbles in the way give 2 + 2 = 4; NO_WAY means no dragon or no route.
int Work::DigCost() const {
    int deepest = 0;
    bool anyDragon = false;
    for (int i = 0; i < size(); ++i) {
        if (!alive_[size_t(i)]) continue;
        deepest = std::min(deepest, bubbles_[size_t(i)].row);
        anyDragon = anyDragon || IsDragon(bubbles_[size_t(i)].id);
    }
    if (!anyDragon) return NO_WAY;
    // A deepest row of -5 gives 7 rows, 0 to -6, so the search starts in row -6.
    const int rows = -deepest + 2;  // row 0 down to one free row under the lowest bubble
    auto slot = [](int column, int row) { return -row * 11 + column; };
    std::array<int, 11 * 40> dist;
    std::array<char, 11 * 40> dragonNear{};
    // The fixed arrays hold 40 rows; this test must come before the first write into them.
    if (rows > 40) return NO_WAY;
    dist.fill(NO_WAY);
    // The goals are the cells around a dragon, not its own, because a shot that stays beside one
    // pops it in Resolve.
    for (int i = 0; i < size(); ++i) {
        const SnapBubble& b = bubbles_[size_t(i)];
        if (!alive_[size_t(i)] || !IsDragon(b.id)) continue;
        int cells[6][2];
        ShotPath::NeighbourCells(b.column, b.row, s_.startLeft, cells);
        for (auto& c : cells)
            if (c[0] >= 1 && c[0] <= 9 && c[1] <= 0 && c[1] > -rows) dragonNear[size_t(slot(c[0], c[1]))] = 1;
    }

    // Dijkstra over at most 9 x 40 cells with step costs of 0 to 6: a ring of seven buckets.
    constexpr int kRing = 8;
    // A step must cost less than kRing. A dearer one would put its entry in a bucket read at the
    // wrong distance, where the check against dist throws it away.
    static thread_local std::array<std::vector<int>, kRing> buckets;
    // A search that returns early leaves entries behind, so the buckets are emptied first.
    for (auto& b : buckets) b.clear();
    int queued = 0;
    const int bottom = -(rows - 1);
    for (int c = 1; c <= 9; ++c) {
        dist[size_t(slot(c, bottom))] = 0;
        buckets[0].push_back(slot(c, bottom));
        ++queued;
    }
    for (int d = 0; queued > 0 && d < NO_WAY; ++d) {
        std::vector<int>& bucket = buckets[size_t(d % kRing)];
        // Free steps push into the bucket being read, so its size is tested anew on each turn.
        for (size_t k = 0; k < bucket.size(); ++k) {
            int here = bucket[k];
            --queued;
            // An outdated entry: a cell queued at 6 and then reached for 4 was already handled at
            // 4.
            if (dist[size_t(here)] != d) continue;
            // Distances are read in rising order, so the first goal met is the cheapest.
            if (dragonNear[size_t(here)]) return d;
            int cells[6][2];
            ShotPath::NeighbourCells(here % 11, -(here / 11), s_.startLeft, cells);
            for (auto& c : cells) {
                // Above the anchor row lies what the snapshot does not know: no way leads through it.
                if (c[0] < 1 || c[0] > 9 || c[1] > s_.anchorRow || c[1] <= -rows) continue;
                int i = At(c[0], c[1]);
                // Dragons block the way; a route may end beside one but not pass through it.
                if (i >= 0 && IsDragon(bubbles_[size_t(i)].id)) continue;
                int nd = int(d) + (i >= 0 ? ClearCost(bubbles_[size_t(i)]) : 0);
                int to = slot(c[0], c[1]);
                if (nd >= dist[size_t(to)] || nd >= NO_WAY) continue;
                dist[size_t(to)] = nd;
                buckets[size_t(nd % kRing)].push_back(to);
                ++queued;
            }
        }
        bucket.clear();
    }
    return NO_WAY;
}

}  // namespace

int DigCost(const BoardSnapshot& s) {
    Work w(s, {});
    return w.DigCost();
}

// For a shot that did not land, the outcome keeps its defaults and `after` is not written.
Outcome Resolve(const BoardSnapshot& s, const TraceResult& trace, int shotId, BoardSnapshot* after) {
    Outcome o;
    if (!trace.landed) return o;
    o.landed = true;
    Work w(s, trace.passed);
    SnapBubble shotBubble;
    shotBubble.column = trace.column;
    shotBubble.row = trace.row;
    shotBubble.id = shotId;
    shotBubble.local = s.CellLocal(trace.column, trace.row);
    const int shot = w.Add(shotBubble);

    int nb[6];
    const int around = w.Neighbours(shot, nb);
    bool keep = true;
    bool besideColour = false;
    // One colour neighbour, frozen or not, is enough to keep the monsters and the black hole from
    // acting.
    for (int k = 0; k < around; ++k) besideColour = besideColour || IsColour(w[nb[k]].id);
    if (!besideColour && shotId != BOMB) {
        for (int k = 0; k < around; ++k) {
            int id = w[nb[k]].id;
            // The first of these in link order decides. Both take the shot off the board, but only
            // the monster gives a shot back; the plain monster below gives one and lets the shot
            // stay.
            if (id == MONSTER_SWALLOW || id == BLACK_HOLE) {
                if (id == MONSTER_SWALLOW) o.extraShots += 1;
                o.swallowed = true;
                keep = false;
                w.Remove(shot);
                break;
            }
            if (id == MONSTER) {
                o.extraShots += 1;
                break;
            }
        }
    }

    std::vector<int> queue;
    // Keeps first-come order, which the kill pass depends on, and holds each bubble once.
    auto enqueue = [&](int i) {
        if (std::find(queue.begin(), queue.end(), i) == queue.end()) queue.push_back(i);
    };
    // Takes the whole row whatever the kind, so dragons, bombproof lockers and the shot itself can
    // be queued.
    auto thunderRow = [&](int row) {
        for (int i = 0; i < w.size(); ++i)
            if (w.Alive(i) && w[i].row == row) enqueue(i);
    };
    if (keep) {
        bool spread = false;
        for (int k = 0; k < around; ++k) {
            SnapBubble& n = w[nb[k]];
            if (IsDragon(n.id)) {
                enqueue(nb[k]);
            } else if (IsSpreading(n.id)) {
                // Only the first spreading neighbour in link order acts.
                if (spread) continue;
                spread = true;
                // Kinds 7 to 12 stand for colours 1 to 6, so 9 spreads colour 3. The shot is on
                // the board by now and is recoloured as well if it has a colour.
                const int colour = n.id - 6;
                for (int i : w.Within(nb[k], 2))
                    if (IsColour(w[i].id)) w[i].id = colour;
                n.id = colour;
                // A colour shot is spent on the spreading and makes no group, while a rainbow or
                // bomb still goes off. The loop runs on, so dragons and thunder among the later
                // neighbours are still queued.
                keep = !IsColour(shotId);
            } else if (n.thunder && n.frost == 0) {
                thunderRow(n.row);
            }
        }
    }

    if (keep) {
        if (IsColour(shotId)) {
            std::vector<int> group = w.Group(shot);
            // The shot counts itself, so two joined bubbles of its colour are enough.
            if (group.size() >= 3)
                for (int i : group) {
                    if (w[i].thunder) thunderRow(w[i].row);
                    enqueue(i);
                }
        } else if (shotId == RAINBOW) {
            for (int k = 0; k < around; ++k) {
                int b = nb[k];
                if (!IsColour(w[b].id)) continue;
                // Queued even when it stands alone or is frozen; the group only adds to it.
                enqueue(b);
                std::vector<int> group = w.Group(b);
                // A frozen neighbour does not count towards its own group. With one unfrozen mate,
                // 2 - 1 = 1 falls short and only the neighbour pops; with two, 3 - 1 = 2 takes
                // them all.
                if (int(group.size()) - (w[b].frost ? 1 : 0) < 2) continue;
                for (int i : group) {
                    if (w[i].thunder) thunderRow(w[i].row);
                    enqueue(i);
                }
            }
            enqueue(shot);
        } else if (shotId == BOMB) {
            for (int i : w.Within(shot, 2)) {
                if (IsDragon(w[i].id) || w[i].thunder) {
                    if (w[i].thunder) thunderRow(w[i].row);
                    // Thunder comes before the locker test, so a thundered bombproof locker goes
                    // too.
                    enqueue(i);
                } else if (w[i].id != LOCKER_BOMBPROOF) {
                    enqueue(i);
                }
            }
            enqueue(shot);
        }
    }

    // Kill pass: popped bubbles thaw their frozen neighbours, which take the popped colour.
    for (int i : queue) {
        if (!w.Alive(i)) continue;
        const SnapBubble popped = w[i];
        int n = w.Neighbours(i, nb);
        w.Remove(i);
        o.popped += 1;
        if (IsDragon(popped.id)) o.rescue = true;
        // See-through bubbles count as popped but thaw nothing.
        if (BubbleKind::IsSeeThrough(popped.id)) continue;
        for (int k = 0; k < n; ++k) {
            SnapBubble& f = w[nb[k]];
            if (f.frost <= 0) continue;
            // One layer goes per popped neighbour, so two layers need two pops. A bubble thawed
            // here is not queued and stays unless it was queued already.
            f.frost -= 1;
            if (IsColour(popped.id) && !f.thunder) f.id = popped.id;
        }
    }
    // The empty queue is needed for `nb` too: the kill pass reuses that array, and only when it
    // popped nothing does it still hold the shot's neighbours.
    if (keep && IsColour(shotId) && queue.empty()) {
        for (int k = 0; k < around; ++k) o.sameColourNeighbours += w[nb[k]].id == shotId && w[nb[k]].frost == 0;
    }

    // Drop: what no longer hangs from the anchor row (row 0 when it is known) through its links falls.
    if (!queue.empty() || !trace.passed.empty()) {
        std::vector<char> held(size_t(w.size()), 0);
        std::vector<int> stack;
        for (int i = 0; i < w.size(); ++i)
            if (w.Alive(i) && w[i].row >= s.anchorRow) {
                held[size_t(i)] = 1;
                stack.push_back(i);
            }
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            int n = w.Neighbours(i, nb);
            for (int k = 0; k < n; ++k)
                if (!held[size_t(nb[k])]) {
                    held[size_t(nb[k])] = 1;
                    stack.push_back(nb[k]);
                }
        }
        for (int i = 0; i < w.size(); ++i) {
            if (!w.Alive(i) || held[size_t(i)]) continue;
            // A dragon that falls is rescued just like one that pops.
            if (IsDragon(w[i].id)) o.rescue = true;
            w.Remove(i);
            o.dropped += 1;
        }
    }

    for (int i = 0; i < w.size(); ++i) {
        if (!w.Alive(i)) continue;
        o.bubblesLeft += 1;
        o.deepestRow = std::min(o.deepestRow, w[i].row);
    }
    o.dig = o.rescue ? 0 : w.DigCost();
    if (after) {
        BoardSnapshot next = s;
        next.bubbles.clear();
        // A landed shot goes to the front of the board's list.
        if (w.Alive(shot)) next.bubbles.push_back(w[shot]);
        for (int i = 0; i < w.size(); ++i)
            if (i != shot && w.Alive(i)) next.bubbles.push_back(w[i]);
        // The board glides until its lowest row is within reach again (BubbleBoard::UpdateMoving).
        const float depth = -float(o.deepestRow) * next.radius;
        float target = next.topLimit;
        // With limits 3.0 and -0.2 the span is 3.2. A depth of 2 leaves the board at 3.0, a depth
        // of 4 puts it at -0.2 + 4 = 3.8, and at 3.2 both rules agree.
        if (next.topLimit - next.botLimit <= depth) target = next.botLimit + depth;
        next.boardPos.y = target;
        // Comes after the new position is set, because Index works out the lowest bubble's height
        // from it.
        next.Index();
        *after = std::move(next);
    }
    return o;
}

}  // namespace autoplay
