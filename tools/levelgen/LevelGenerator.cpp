// LevelGenerator: board shapes, colour patterns, special kinds, and the checks every level passes:
// everything hangs from the top, no row is wider than nine cells, and each dragon sits behind
// bubbles that have to be cleared before a shot can land beside it.
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/BoardRules.h"
#include "tools/levelgen/Tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "tools/levelgen/Random.h"
#include "tools/levelgen/Shapes.h"

namespace levelgen {

namespace {

// Columns count from 1 and rows from 0, so column 1 of row 2 lands at 2 * COLUMNS. Nothing is
// range-checked here; callers test the cell first.
size_t idx(GridPos p) {
    return size_t(p.row) * HexBoard::COLUMNS + size_t(p.column - 1);
}

int hexDistance(GridPos a, GridPos b) {
    // Offset rows to cube coordinates; even rows are the unshifted ones.
    auto toCube = [](GridPos p, int& x, int& z) {
        // Every two rows down shift the x axis by one. From column 5, row 0 to column 5, row 2, x
        // goes 4 to 3, y -4 to -5 and z 0 to 2; the differences add up to 4, and half of that is 2
        // steps.
        z = p.row;
        x = (p.column - 1) - (p.row - (p.row & 1)) / 2;
    };
    int ax, az, bx, bz;
    toCube(a, ax, az);
    toCube(b, bx, bz);
    int ay = -ax - az, by = -bx - bz;
    return (std::abs(ax - bx) + std::abs(ay - by) + std::abs(az - bz)) / 2;
}

// ---- shapes and dragons ----

// Rows where a dragon shows below the HUD at the start, or within a few rows of play, with a row
// of bubbles under it.
std::vector<int> dragonRows(int rows) {
    std::vector<int> out;
    for (int r = 1; r <= rows - 2; ++r) {
        const int k = View::RowsUntilInView(rows, r);
        if (k >= 0 && k <= Rules::MAX_ROWS_TO_SIGHT) out.push_back(r);
    }
    return out;
}

// Dragons go as high as they still show, inside the shape where it can hold them; a second one on
// the other side of the board.
std::vector<GridPos> placeDragons(Random& rng, const LevelPlan& plan, const Mask& mask) {
    const std::vector<int> rows = dragonRows(plan.rows);
    if (rows.empty()) return {};
    const int highest = rows.front(), lowest = std::min(rows.back(), highest + 2);
    std::vector<GridPos> inside, any;
    for (int r = highest; r <= lowest; ++r)
        for (int c = 2; c <= 8; ++c) {
            any.push_back({c, r});
            if (mask[idx({c, r})]) inside.push_back({c, r});
        }
    const GridPos first = rng.Pick(inside.empty() ? any : inside);
    if (plan.dragons == 1) return {first};
    std::vector<GridPos> far;
    for (GridPos p : inside.empty() ? any : inside)
        if (std::abs(p.column - first.column) >= 4) far.push_back(p);
    if (far.empty()) far.push_back({first.column <= 5 ? 8 : 2, first.row});
    return {first, rng.Pick(far)};
}

// ---- colour patterns ----

std::string fillColours(Random& rng, const LevelPlan& plan, HexBoard& board, const Mask& mask,
                        const std::vector<int>& palette, GridPos focus) {
    const int n = int(palette.size());
    // No bands or rings: one colour across the board, or round a dragon, would drop it at a shot.
    std::vector<std::string> patterns = {"clusters", "columns"};
    if (plan.level > 4) patterns.insert(patterns.end(), {"stripes", "clusters"});
    if (plan.level > 15) patterns.insert(patterns.end(), {"mirrored clusters", "clusters"});
    const std::string pattern = rng.Pick(patterns);

    const int phase = rng.Range(0, n);
    std::vector<int> chunkShift(10);
    for (int& s : chunkShift) s = rng.Range(0, 2);
    const int bandHeight = 2;
    auto colourAt = [&](GridPos p) -> int {
        if (pattern == "bands")
            return palette[size_t((p.row / bandHeight + chunkShift[size_t((p.column - 1) / 3)] + phase) % n)];
        if (pattern == "stripes") return palette[size_t(((p.column - 1) / 2 + p.row / 3 + phase) % n)];
        if (pattern == "columns") return palette[size_t(((p.column - 1) / 2 + phase) % n)];
        if (pattern == "rings") return palette[size_t((hexDistance(p, focus) + phase) % n)];
        if (pattern == "chevrons") return palette[size_t(((std::abs(p.column - 5) + p.row) / 2 + phase) % n)];
        return 0;
    };

    for (GridPos p : board.All())
        if (mask[idx(p)] && board.At(p) == Cell::EMPTY && !pattern.ends_with("clusters"))
            board.At(p) = colourAt(p) * 10;

    if (pattern.ends_with("clusters")) {
        const bool mirrored = pattern == "mirrored clusters";
        // Larger patches early on: a shot that joins one clears more.
        const int minPatch = 3;
        const int maxPatch = plan.level < 30 ? 6 : plan.level < 80 ? 5 : 4;
        std::vector<GridPos> order;
        for (GridPos p : board.All())
            if (mask[idx(p)] && (!mirrored || p.column <= 5)) order.push_back(p);
        rng.Shuffle(order);
        for (GridPos seed : order) {
            if (board.At(seed) != Cell::EMPTY) continue;
            const int colour = palette[size_t(rng.Range(0, n))];
            const int size = rng.Range(minPatch, maxPatch + 1);
            std::vector<GridPos> frontier{seed};
            for (int placed = 0; placed < size && !frontier.empty();) {
                const size_t pick = size_t(rng.Range(0, int(frontier.size())));
                GridPos p = frontier[pick];
                frontier.erase(frontier.begin() + long(pick));
                if (board.At(p) != Cell::EMPTY) continue;
                board.At(p) = colour * 10;
                ++placed;
                for (GridPos q : HexBoard::Neighbours(p))
                    if (board.Inside(q) && mask[idx(q)] && board.At(q) == Cell::EMPTY && (!mirrored || q.column <= 5))
                        frontier.push_back(q);
            }
        }
        if (mirrored)
            for (GridPos p : board.All())
                if (p.column > 5 && mask[idx(p)] && !Cell::IsDragon(board.At(p))) {
                    const int twin = board.At(HexBoard::Mirror(p));
                    board.At(p) = Cell::IsColour(twin) ? twin : palette[size_t(phase)] * 10;
                }
    }

    return pattern;
}

// The patch round each dragon is laid in pairs of unlike colours, so each pop there clears only
// a little of the way in and no single pop cuts the dragon loose.
void shellColours(Random& rng, HexBoard& board, const std::vector<GridPos>& dragons, int core,
                  const std::vector<int>& palette) {
    if (core < 2 || palette.size() < 3) return;
    std::vector<GridPos> cells;
    for (GridPos p : board.All())
        for (GridPos d : dragons)
            if (!Cell::IsDragon(board.At(p)) && board.At(p) != Cell::EMPTY && hexDistance(p, d) <= core) {
                cells.push_back(p);
                break;
            }
    std::vector<char> done(size_t(board.Rows()) * HexBoard::COLUMNS, 0);
    rng.Shuffle(cells);
    for (GridPos seed : cells) {
        if (done[idx(seed)]) continue;
        std::vector<GridPos> pair{seed};
        for (GridPos n : HexBoard::Neighbours(seed))
            if (pair.size() < 2 && board.Inside(n) && !done[idx(n)] &&
                std::find(cells.begin(), cells.end(), n) != cells.end())
                pair.push_back(n);
        std::vector<int> choice;
        for (int colour : palette) {
            bool touches = false;
            for (GridPos p : pair)
                for (GridPos n : HexBoard::Neighbours(p))
                    touches |= board.Inside(n) && done[idx(n)] && Cell::Kind(board.At(n)) == colour;
            if (!touches) choice.push_back(colour);
        }
        const int colour = choice.empty() ? rng.Pick(palette) : rng.Pick(choice);
        for (GridPos p : pair) {
            board.At(p) = Cell::Make(colour);
            done[idx(p)] = 1;
        }
    }
}

// ---- special kinds ----

bool nearDragon(const HexBoard& board, GridPos p) {
    // The dragon's own cell counts as near, so callers need no separate test for it.
    if (Cell::IsDragon(board.At(p))) return true;
    for (GridPos n : HexBoard::Neighbours(p))
        if (board.Inside(n) && Cell::IsDragon(board.At(n))) return true;
    return false;
}

// Both row limits are inclusive. Cells that already carry a special digit are left out, so a fresh
// list never offers one for a second special.
std::vector<GridPos> plainColourCells(const HexBoard& board, int minRow, int maxRow, bool awayFromDragons) {
    std::vector<GridPos> out;
    for (GridPos p : board.All()) {
        const int code = board.At(p);
        if (p.row < minRow || p.row > maxRow || !Cell::IsColour(code) || Cell::Digit(code) != 0) continue;
        if (awayFromDragons && nearDragon(board, p)) continue;
        out.push_back(p);
    }
    return out;
}

void placeSpecials(Random& rng, const LevelPlan& plan, HexBoard& board) {
    const int rows = board.Rows();
    const int middleTop = 1, middleBottom = std::max(1, rows - 2);
    auto take = [&](std::vector<GridPos>& pool, int count, const std::function<void(GridPos)>& put) {
        rng.Shuffle(pool);
        for (int i = 0; i < count && !pool.empty(); ++i) {
            GridPos p = pool.back();
            pool.pop_back();
            put(p);
        }
    };
    auto setDigit = [&](int digit) {
        return [&board, digit](GridPos p) { board.At(p) = Cell::Kind(board.At(p)) * 10 + digit; };
    };
    auto setKind = [&board](int kind) { return [&board, kind](GridPos p) { board.At(p) = kind * 10; }; };
    auto amount = [&](Feature f) { return plan.amount[int(f)]; };

    {  // Runs of lockers across a row make walls to dig round.
        auto pool = plainColourCells(board, middleTop, middleBottom, true);
        for (int left = amount(Feature::Locker); left > 0 && !pool.empty();) {
            GridPos start = rng.Pick(pool);
            for (int k = 0; k < std::min(left, 3) && start.column + k <= 9; ++k) {
                GridPos p{start.column + k, start.row};
                if (Cell::IsColour(board.At(p)) && !nearDragon(board, p)) {
                    board.At(p) = Cell::Make(Cell::LOCKER);
                    --left;
                }
            }
            pool = plainColourCells(board, middleTop, middleBottom, true);
            if (rng.Chance(10)) break;
        }
    }
    auto pool = plainColourCells(board, middleTop, middleBottom, true);
    take(pool, amount(Feature::LockerBombproof), setKind(Cell::LOCKER_BOMBPROOF));
    take(pool, amount(Feature::Monster), setKind(Cell::MONSTER));
    take(pool, amount(Feature::MonsterSwallow), setKind(Cell::MONSTER_SWALLOW));
    take(pool, amount(Feature::BlackHole), setKind(Cell::BLACK_HOLE));
    take(pool, amount(Feature::Coin), setKind(Cell::COIN));

    {  // Transparent bubbles come as small windows of two or three in a row.
        int left = amount(Feature::Transparent);
        for (int tries = 0; left > 0 && tries < 20; ++tries) {
            auto cells = plainColourCells(board, middleTop, middleBottom, true);
            if (cells.empty()) break;
            GridPos start = rng.Pick(cells);
            for (int k = 0; k < 3 && left > 0 && start.column + k <= 9; ++k) {
                GridPos p{start.column + k, start.row};
                if (Cell::IsColour(board.At(p)) && Cell::Digit(board.At(p)) == 0 && !nearDragon(board, p)) {
                    board.At(p) = Cell::Make(Cell::TRANSPARENT);
                    --left;
                }
            }
        }
    }

    // A spreading bubble turns its surroundings into one colour, so near a dragon one shot would
    // clear the whole dig.
    pool = plainColourCells(board, middleTop, middleBottom, false);
    std::erase_if(pool, [&](GridPos p) {
        for (GridPos d : board.Dragons())
            if (hexDistance(p, d) <= 3) return true;
        return false;
    });
    take(pool, amount(Feature::Spreading),
         [&](GridPos p) { board.At(p) = Cell::Make(Cell::Kind(board.At(p)) + Cell::SPREAD_FIRST - 1); });
    pool = plainColourCells(board, middleTop, middleBottom, false);
    // Thunder clears its whole row, so in a dragon's row it would be a short cut past the dig;
    // only a few levels set it there on purpose: buried at the far end of the row, a second dig
    // for a player who spots it.
    std::vector<int> dragonRows;
    for (GridPos d : board.Dragons()) dragonRows.push_back(d.row);
    // Thunder sits low, where the row it clears is one the player digs through anyway: a cleared
    // row above a dragon cuts it loose (it falls, and the level is won), and one just under it
    // opens its cell.
    const int lowestDragon = dragonRows.empty() ? 0 : *std::max_element(dragonRows.begin(), dragonRows.end());
    std::erase_if(pool, [&](GridPos p) { return p.row <= std::max(lowestDragon + 1, rows - 3); });
    int thunder = amount(Feature::Thunder);
    if (Rules::ThunderPuzzle(plan.level) && thunder > 0 && !dragonRows.empty()) {
        const GridPos d = board.Dragons().front();
        GridPos far{0, d.row};
        for (int c = 1; c <= HexBoard::COLUMNS; ++c) {
            const GridPos p{c, d.row};
            if (Cell::IsColour(board.At(p)) && Cell::Digit(board.At(p)) == 0 && !nearDragon(board, p) &&
                !board.Exposed(p) && (far.column == 0 || std::abs(c - d.column) > std::abs(far.column - d.column)))
                far = p;
        }
        if (far.column != 0) {
            board.At(far) = Cell::Kind(board.At(far)) * 10 + Cell::THUNDER;
            --thunder;
        }
    }
    take(pool, thunder, setDigit(Cell::THUNDER));
    take(pool, amount(Feature::FrozenThunder), setDigit(Cell::FROZEN_THUNDER));
    pool = plainColourCells(board, 0, rows - 1, false);
    take(pool, amount(Feature::FrozenTwice), setDigit(Cell::FROZEN_TWICE));
    take(pool, amount(Feature::Frozen), setDigit(Cell::FROZEN));

    // Later on the dragons' own neighbours are frozen, lowest first: the bird's shell has to be
    // thawed before a shot can land beside it.
    if (!plan.Uses(Feature::Frozen)) return;
    const int digit = Cell::FROZEN;
    const int shell = std::clamp((plan.level - 1) / 30 + (plan.stepInChapter >= 5 ? 1 : 0), 0, 3);
    for (GridPos d : board.Dragons()) {
        auto around = HexBoard::Neighbours(d);
        std::reverse(around.begin(), around.end());  // the lower neighbours come last in link order
        int left = shell;
        for (GridPos n : around)
            if (left > 0 && board.Inside(n) && Cell::IsColour(board.At(n)) && Cell::Digit(board.At(n)) == 0) {
                board.At(n) = Cell::Kind(board.At(n)) * 10 + digit;
                --left;
            }
    }
}

// ---- checks ----

bool fair(const LevelPlan& plan, const HexBoard& board, double& dig, double minDig, int minShots) {
    if (!board.AllHung()) return false;
    const auto dragons = board.Dragons();
    if (dragons.empty()) return false;
    for (GridPos d : dragons)
        if (board.Exposed(d)) return false;
    dig = board.DigCost();
    if (dig < minDig) return false;
    if (board.ShotsToReach(minShots) < minShots || board.ShotsToCutLoose(minShots) < minShots) return false;
    // The last row holds something, so the row count the file states is the board's height.
    bool lastRowUsed = false;
    for (int c = 1; c <= 9; ++c) lastRowUsed |= board.At({c, board.Rows() - 1}) != Cell::EMPTY;
    if (!lastRowUsed || plan.rows != board.Rows()) return false;
    return BoardFaults(plan.level, board, Measure(board)).empty();
}

int roundTo(double v, int step) {
    // Rounds to the nearest multiple, halves away from zero: 1250 in steps of 100 gives 1300.
    return int(std::lround(v / step)) * step;
}

void priceLevel(Level& level) {
    const LevelPlan& plan = level.plan;
    const HexBoard& board = level.board;
    const int bubbles = board.CountIf([](int code) { return code != Cell::EMPTY; });
    int traps = 0;
    for (GridPos p : board.All()) {
        const int kind = board.At(p) == Cell::EMPTY ? 0 : Cell::Kind(board.At(p));
        traps += kind == Cell::MONSTER || kind == Cell::MONSTER_SWALLOW || kind == Cell::BLACK_HOLE;
    }
    // A shot that joins a group clears about one and a third bubbles of the way besides itself;
    // the slack for misses and unlucky colours shrinks as the game goes on.
    const double needed = level.digCost * 0.75 + 3 + plan.colours - 3;
    const double slack = 2.3 - 0.9 * plan.difficulty;
    int moves = int(std::ceil(needed * slack)) + traps;
    moves = std::max(moves, 10 + plan.level / 12);
    level.moves = std::min(moves, Rules::MAX_BUDGET);

    // On a win every bubble left drops (20 points each) and each shot left pays 50.
    const double shotsUsed = std::min(double(level.moves), needed * 1.3);
    const double spare = level.moves - shotsUsed;
    const double cleared = 20.0 * (bubbles + shotsUsed);
    int one = roundTo(cleared * 0.8, 100);
    int two = roundTo(cleared + 50 * spare * 0.35, 100);
    int three = roundTo(cleared + 50 * spare * 0.7 + 5.0 * bubbles, 100);
    two = std::max(two, one + 200);
    three = std::max(three, two + 300);
    level.stars = {one, two, three};
}

// Budgets and targets measured by the campaign replace the estimates, for the board they were
// measured on.
void applyTuning(Level& level) {
    // Must run after priceLevel, which would overwrite the measured values. A zero budget or zero
    // third star leaves the matching estimate in place.
    const Tuned* t = TunedLevel(level.plan.level);
    if (!t || t->board != BoardFingerprint(RowsText(level.board))) return;
    if (t->moves > 0) level.moves = t->moves;
    if (t->stars[2] > 0) level.stars = t->stars;
    level.tuned = true;
}

}  // namespace

// The tuning fingerprint is taken over exactly this text, so changing the format, even the line
// ends, makes the recorded entries stop matching.
std::string RowsText(const HexBoard& board) {
    std::string text;
    for (int r = 0; r < board.Rows(); ++r) text += board.RowText(r) + "\n";
    return text;
}

Level GenerateLevel(int number, unsigned long long seed, std::optional<int> board) {
    const Tuned* t = TunedLevel(number);
    const int variant = board ? *board : t ? t->variant : 0;
    // Another variant of a level is another board of the same plan, with the same dragons.
    std::vector<int> dragonKinds;
    if (variant > 0) {
        const HexBoard first = GenerateBoard(number, seed, 0, {}).board;
        for (GridPos d : first.Dragons()) dragonKinds.push_back(Cell::Kind(first.At(d)));
    }
    Level level = GenerateBoard(number, seed, variant, dragonKinds);
    priceLevel(level);
    applyTuning(level);
    return level;
}

Level GenerateBoard(int number, unsigned long long seed, int variant, const std::vector<int>& dragonKinds) {
    Level level;
    level.plan = MakePlan(number, seed);
    level.variant = variant;
    Random rng(seed ^ (0xA0761D6478BD642Full * std::uint64_t(number)) ^
               (0x9E3779B97F4A7C15ull * std::uint64_t(variant)));
    static constexpr int kDragonKinds[] = {21, 23, 24, 25};  // never 22: its plain cell "220" reads as a monster
    double minDig = level.plan.minDigCost;
    int minShots = level.plan.minShots;
    for (int attempt = 1;; ++attempt) {
        // Levels that will not come out at their planned depth are made a little shallower
        // rather than not at all.
        if (attempt % 60 == 0 && minDig > 1) minDig -= 1;
        if (attempt % 150 == 75 && minShots > 2) minShots -= 1;
        LevelPlan& plan = level.plan;
        HexBoard board(plan.rows);
        const std::string shape = rng.Pick(ShapesForLevel(plan.level));
        Mask mask = DrawShape(shape, plan.rows, rng);
        const auto dragons = placeDragons(rng, plan, mask);
        if (dragons.empty()) continue;
        // Each dragon sits in a solid patch as deep as the dig the plan asks for, and hangs from
        // the top by a stalk as thick: on a board of thin threads, one popped thread would drop
        // the dragon and win the level at the first shots.
        Mask keep(mask.size(), 0);
        const int core = std::max(1, int(std::ceil(minDig)));
        for (size_t i = 0; i < dragons.size(); ++i) {
            int kind = kDragonKinds[(size_t(plan.chapter) + i * 2 + size_t(rng.Range(0, 2))) % 4];
            if (i < dragonKinds.size()) kind = dragonKinds[i];
            board.At(dragons[i]) = Cell::Make(kind);
            const double stalk = core * 0.8 + 0.6;
            for (GridPos p : board.All()) {
                const double across =
                    (p.column + (p.row % 2 ? 0.5 : 0.0)) - (dragons[i].column + (dragons[i].row % 2 ? 0.5 : 0.0));
                if (hexDistance(p, dragons[i]) <= core || (p.row <= dragons[i].row && std::abs(across) <= stalk))
                    mask[idx(p)] = keep[idx(p)] = 1;
            }
        }
        HangFromTop(mask, plan.rows);
        FitFill(mask, plan.rows, 0.56, 0.70, keep, rng);
        std::vector<int> palette = {1, 2, 3, 4, 5, 6};
        rng.Shuffle(palette);
        palette.resize(size_t(plan.colours));
        const std::string pattern = fillColours(rng, plan, board, mask, palette, dragons[0]);
        shellColours(rng, board, dragons, core, palette);
        placeSpecials(rng, plan, board);
        board.DropUnhung();
        double dig = 0;
        if (!fair(plan, board, dig, minDig, minShots)) continue;
        level.board = board;
        level.digCost = dig;
        level.shape = shape;
        level.pattern = pattern;
        level.attempts = attempt;
        return level;
    }
}

// The row count comes first, then rows numbered from 0, stars from 1 to 3 and the budget.
std::string LevelXml(const Level& level, unsigned long long seed) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<!-- Level " + std::to_string(level.plan.level) + ", made by tools/levelgen with seed " +
           std::to_string(seed) + ". Change the generator and run it again rather than editing this file. -->\n";
    out += "<Game>\n";
    out += "  <Row>" + std::to_string(level.board.Rows()) + "</Row>\n";
    for (int r = 0; r < level.board.Rows(); ++r)
        out += "  <Row" + std::to_string(r) + ">" + level.board.RowText(r) + "</Row" + std::to_string(r) + ">\n";
    for (int i = 0; i < 3; ++i)
        out += "  <Star" + std::to_string(i + 1) + ">" + std::to_string(level.stars[size_t(i)]) + "</Star" +
               std::to_string(i + 1) + ">\n";
    out += "  <Move>" + std::to_string(level.moves) + "</Move>\n";
    out += "</Game>\n";
    return out;
}

std::string SummaryLine(const Level& level) {
    const LevelPlan& plan = level.plan;
    std::string kinds;
    for (int f = 0; f < int(Feature::Count); ++f)
        if (plan.Uses(Feature(f))) {
            if (!kinds.empty()) kinds += ", ";
            kinds += FeatureName(Feature(f));
            if (FeatureIntroLevel(Feature(f)) == plan.level) kinds += " (new)";
        }
    const BoardFigures f = Measure(level.board);
    char buf[640];
    std::snprintf(
        buf, sizeof buf,
        "%3d  rows %2d  colours %d  bubbles %3d  fill %2.0f %%  group %3.1f  dragons %zu  sight %2d  "
        "deal %3.0f %% (worst %3.0f %%)  dig %4.1f  reach %d  cut %d  moves %2d  stars %5d %5d %5d%s  %-9s %-17s %s",
        plan.level, level.board.Rows(), plan.colours, level.board.CountIf([](int code) { return code != Cell::EMPTY; }),
        f.fill * 100, f.meanGroup, level.board.Dragons().size(), f.rowsToSight, f.dealStart * 100, f.dealWorst * 100,
        level.digCost, level.board.ShotsToReach(9), level.board.ShotsToCutLoose(9), level.moves, level.stars[0],
        level.stars[1], level.stars[2], level.tuned ? " (measured)" : "", level.shape.c_str(), level.pattern.c_str(),
        kinds.empty() ? "plain" : kinds.c_str());
    return buf;
}

}  // namespace levelgen
