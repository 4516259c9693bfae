// Shapes: each silhouette is drawn in the board's own plane (a cell's centre is its column, half a
// column further right on odd rows, and its row at 0.87 of a column down), as thick strokes, discs
// and bands; whatever does not reach the top row then gets a thread up to it.
#include "tools/levelgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace levelgen {

namespace {

// Turns a shape name and a row count into a mask of bubble cells, ties loose parts to the top row
// and adjusts how much of the board is filled. DrawShape finds the name in Library, runs that
// drawing function on a fresh Canvas and calls HangEverything before handing the mask out, so a
// drawing function may leave parts floating. FitFill works on a finished mask, and its thinning
// needs each part to hang already; after other edits to a mask, HangFromTop has to come first. The
// Random belongs to the caller, so one draw more or fewer in a drawing function changes whatever
// is drawn from it afterwards.
constexpr int COLUMNS = 9;
// Close to sqrt(3)/2, the row spacing of a hexagonal grid. Distances multiply y by it to get
// column widths, and a length in columns is divided by it to become rows; leaving either out
// squashes round shapes.
constexpr double ROW_HEIGHT = 0.87;  // a row's height in column widths
constexpr double PI = 3.14159265358979323846;

struct Point {
    double x, y;  // x in columns (1 .. 9.5), y in rows
};

// Drawing only ever sets cells, never clears them, so a hole has to be part of the predicate given
// to Fill. A later call can add to a shape but not cut into it.
class Canvas {
public:
    explicit Canvas(int rows) : rows_(rows), mask_(size_t(rows) * COLUMNS, 0) {}
    // Takes over an existing mask, which must hold rows * 9 cells: Get and Set check the row and
    // column, not the size of the vector.
    Canvas(int rows, Mask mask) : rows_(rows), mask_(std::move(mask)) {}

    int rows() const { return rows_; }
    // Index of the last row as a double. Triangle and Heart divide by values based on it, so they
    // need at least two rows.
    double bottom() const { return rows_ - 1; }
    // Moves the mask out, so the canvas must not be drawn on or queried afterwards.
    Mask take() { return std::move(mask_); }

    static Point Centre(int column, int row) { return {column + (row % 2 ? 0.5 : 0.0), double(row)}; }

    void Fill(const std::function<bool(Point)>& inside) {
        for (int r = 0; r < rows_; ++r)
            for (int c = 1; c <= COLUMNS; ++c)
                if (inside(Centre(c, r))) Set(c, r);
    }
    // Cells off the board are ignored, which lets drawing functions run over the edge, as a string
    // two wide starting in column 9 does.
    void Set(int column, int row) {
        if (row >= 0 && row < rows_ && column >= 1 && column <= COLUMNS) mask_[Index(column, row)] = 1;
    }
    bool Get(int column, int row) const {
        return row >= 0 && row < rows_ && column >= 1 && column <= COLUMNS && mask_[Index(column, row)];
    }
    // A stroke `width` columns thick from a to b.
    void Stroke(Point a, Point b, double width) {
        Fill([&](Point p) { return Distance(p, a, b) <= width / 2; });
    }
    void Polyline(const std::vector<Point>& points, double width) {
        for (size_t i = 1; i < points.size(); ++i) Stroke(points[i - 1], points[i], width);
        // A single point makes no segment, so it is drawn as a stroke of no length, which comes
        // out as a disc.
        if (points.size() == 1) Stroke(points[0], points[0], width);
    }
    void Disc(Point centre, double radius) {
        Fill([&](Point p) { return Length(p.x - centre.x, (p.y - centre.y) * ROW_HEIGHT) <= radius; });
    }
    void Rows(int from, int to) {
        for (int r = std::max(0, from); r <= std::min(to, rows_ - 1); ++r)
            for (int c = 1; c <= COLUMNS; ++c) Set(c, r);
    }

    // Every part that does not reach the top row gets a thread straight up to whatever does.
    void HangEverything() {
        // Each pass ties at least one loose cell to the top and no cell is ever removed, so the
        // loop ends. Held is worked out afresh each time because one thread may have joined
        // several loose parts at once.
        for (;;) {
            std::vector<char> held = Held();
            int best = -1;
            for (size_t i = 0; i < mask_.size(); ++i)
                if (mask_[i] && !held[i]) {
                    best = int(i);
                    break;  // the topmost loose cell, as cells go row by row
                }
            if (best < 0) return;
            int c = best % COLUMNS + 1, r = best / COLUMNS;
            // Up through the upper-left or upper-right neighbour, towards the middle of the board.
            while (r > 0 && !held[Index(c, r)]) {
                const int s = r % 2 == 0 ? 1 : 0;
                int left = c - s, right = c + 1 - s;
                // The two upper neighbours are one column apart, so one is always nearer column 5,
                // and the edge tests keep the choice within 1..9. From column 7 of row 2 with
                // nothing held on the way, the choice is 6 of 6 and 7, then 6 again from row 1,
                // ending at column 6 of row 0.
                int next = (std::abs(left - 5) <= std::abs(right - 5) && left >= 1) || right > COLUMNS ? left : right;
                // A held neighbour beats the pull to the middle, so the thread joins what already
                // hangs as soon as it touches it; if both are held, the right one is taken.
                if (Get(left, r - 1) && held[Index(left, r - 1)]) next = left;
                if (Get(right, r - 1) && held[Index(right, r - 1)]) next = right;
                c = next;
                --r;
                Set(c, r);
            }
        }
    }

    // Flood fill from the bubbles of the top row through the six neighbours. The result marks
    // cells that are both filled and connected to the top; empty cells stay 0.
    std::vector<char> Held() const {
        std::vector<char> held(mask_.size(), 0);
        std::vector<std::pair<int, int>> stack;
        for (int c = 1; c <= COLUMNS; ++c)
            if (Get(c, 0)) stack.push_back({c, 0});
        while (!stack.empty()) {
            auto [c, r] = stack.back();
            stack.pop_back();
            // Neighbours are pushed without a bounds check, so Get must come first: it rejects
            // cells off the board before Index turns them into a wrong or negative position.
            if (!Get(c, r) || held[Index(c, r)]) continue;
            held[Index(c, r)] = 1;
            // Odd rows sit half a column to the right, so the columns of the diagonal neighbours
            // depend on the row. Column 5 touches columns 4 and 5 of the adjoining rows when its
            // row is even, and 5 and 6 when it is odd. FitFill uses the same rule and must stay in
            // step.
            const int s = r % 2 == 0 ? 1 : 0;
            for (auto [dc, dr] : {std::pair{-1, 0}, {-s, -1}, {1 - s, -1}, {1, 0}, {-s, 1}, {1 - s, 1}})
                stack.push_back({c + dc, r + dr});
        }
        return held;
    }

private:
    static size_t Index(int column, int row) { return size_t(row) * COLUMNS + size_t(column - 1); }
    static double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
    // Distance from p to the segment, in column widths. Clamping t to 0..1 measures from the
    // nearer end beyond the segment, which rounds the ends of strokes; when a and b coincide, t is
    // 0 and the result is the distance to a.
    static double Distance(Point p, Point a, Point b) {
        const double ax = a.x, ay = a.y * ROW_HEIGHT, bx = b.x, by = b.y * ROW_HEIGHT;
        const double px = p.x, py = p.y * ROW_HEIGHT;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return Length(px - (ax + t * dx), py - (ay + t * dy));
    }

    int rows_;
    Mask mask_;
};

// Uses one integer draw with 1001 possible values, so both ends can occur. A draw of 500 between
// 1.2 and 2.0 gives 1.6.
double Between(Random& rng, double lo, double hi) {
    return lo + (hi - lo) * double(rng.Range(0, 1001)) / 1000.0;
}

// Letters as strokes in a unit box (0,0 top left, 1,1 bottom right); each list is one stroke.
const std::map<std::string, std::vector<std::vector<Point>>>& Letters() {
    // The ordered map makes the list of names the same on every run, which the random pick depends
    // on. Adding or removing a letter shifts which one a given seed picks.
    static const std::map<std::string, std::vector<std::vector<Point>>> letters = {
        {"T", {{{0, 0}, {1, 0}}, {{0.5, 0}, {0.5, 1}}}},
        {"U", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}},
        {"V", {{{0, 0}, {0.5, 1}, {1, 0}}}},
        {"Y", {{{0, 0}, {0.5, 0.5}, {1, 0}}, {{0.5, 0.5}, {0.5, 1}}}},
        {"H", {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{0, 0.5}, {1, 0.5}}}},
        {"A", {{{0, 1}, {0.5, 0}, {1, 1}}, {{0.25, 0.6}, {0.75, 0.6}}}},
        {"M", {{{0, 1}, {0, 0}, {0.5, 0.6}, {1, 0}, {1, 1}}}},
        {"W", {{{0, 0}, {0.25, 1}, {0.5, 0.35}, {0.75, 1}, {1, 0}}}},
        {"E", {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {{0, 0.5}, {0.7, 0.5}}}},
        {"F", {{{1, 0}, {0, 0}, {0, 1}}, {{0, 0.5}, {0.75, 0.5}}}},
        {"L", {{{0, 0}, {0, 1}, {1, 1}}}},
        {"P", {{{0, 1}, {0, 0}, {1, 0}, {1, 0.55}, {0, 0.55}}}},
        {"J", {{{0, 0}, {1, 0}}, {{0.75, 0}, {0.75, 1}, {0, 1}, {0, 0.7}}}},
        {"N", {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}}},
        {"S", {{{1, 0}, {0, 0}, {0, 0.5}, {1, 0.5}, {1, 1}, {0, 1}}}},
        {"Z", {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},
        {"K", {{{0, 0}, {0, 1}}, {{1, 0}, {0, 0.5}, {1, 1}}}},
        {"R", {{{0, 1}, {0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}}, {{0.35, 0.5}, {1, 1}}}},
        {"X", {{{0, 0}, {1, 1}}, {{1, 0}, {0, 1}}}},
    };
    return letters;
}

void Letter(Canvas& cv, Random& rng) {
    std::vector<std::string> names;
    for (const auto& [name, strokes] : Letters()) names.push_back(name);
    const auto& strokes = Letters().at(rng.Pick(names));
    const double left = Between(rng, 1.2, 2.0), right = Between(rng, 8.3, 9.2);
    // Both ranges stay above one column, the spacing of cells within a row, so an upright stroke
    // finds a cell in each row it crosses.
    const double width = cv.rows() >= 9 ? Between(rng, 1.5, 2.1) : Between(rng, 1.2, 1.6);
    for (const auto& stroke : strokes) {
        std::vector<Point> pts;
        // Stretches the unit box to the chosen width and the full height: with left 1.6 and right
        // 8.6, x 0.5 lands at 5.1, and y 1 is the bottom row.
        for (Point p : stroke) pts.push_back({left + p.x * (right - left), p.y * cv.bottom()});
        cv.Polyline(pts, width);
    }
}

// An outline under a full top row, with a filled disc of radius 1.1 added 40 times in 100 on the
// side that has more room.
void Ring(Canvas& cv, Random& rng) {
    cv.Rows(0, 0);
    const double cx = Between(rng, 3.8, 6.7), radius = std::min(3.6, std::max(1.8, cv.bottom() * ROW_HEIGHT * 0.42));
    // Sets the circle's lowest point on the bottom row, or up to 0.6 of a row above it. With nine
    // rows the radius is 8 * 0.87 * 0.42, about 2.9 columns or 3.4 rows, so the centre is at row
    // 4.6 or a little higher.
    const double cy = cv.bottom() - radius / ROW_HEIGHT - Between(rng, 0, 0.6);
    const double thick = Between(rng, 1.2, 1.8);
    cv.Fill([&](Point p) {
        const double d = std::hypot(p.x - cx, (p.y - cy) * ROW_HEIGHT);
        return std::abs(d - radius) <= thick / 2;
    });
    // A second, small ring beside the first on wide enough boards.
    if (rng.Chance(40)) cv.Disc({cx < 5 ? 8.3 : 1.8, cy + Between(rng, -1, 1)}, 1.1);
}

void Triangle(Canvas& cv, Random& rng) {
    // Point down, from the whole top row; a right-angled one leans to a side. Tall ones are hollow,
    // so they read as a triangle rather than a wedge of wall.
    const bool leaning = rng.Chance(50);
    const double tip = leaning ? (rng.Chance(50) ? 1.6 : 8.9) : Between(rng, 4.3, 6.2);
    const bool hollow = cv.rows() >= 7;
    // Tests a triangle whose sides run from 1 and 9.5 in the top row to `tip` in the last. The
    // slack of 0.6 on both sides leaves 1.2 columns at the tip, enough for a cell in the bottom
    // row. A positive inset moves both sides inwards and shrinks the triangle upwards.
    auto within = [&](Point p, double inset) {
        const double t = (p.y + inset) / cv.bottom();  // 0 at the top, 1 at the tip
        const double lo = 1 + (tip - 1) * t + inset, hi = 9.5 - (9.5 - tip) * t - inset;
        return p.x >= lo - 0.6 && p.x <= hi + 0.6;
    };
    cv.Fill([&](Point p) {
        if (!within(p, 0)) return false;
        // Leaves out the inset triangle but keeps the top row and the last three rows solid. With
        // nine rows and the tip at 5, the hole takes the cells centred at 4.5 and 5.5 in row 1 and
        // at 5 in row 2; further down the inset sides have crossed and nothing is cut.
        return !(hollow && p.y >= 1 && p.y < cv.rows() - 3 && within(p, 2.2));
    });
}

void Pyramid(Canvas& cv, Random& rng) {
    // Hangs from its tip; steps of two rows widen to the base.
    const double cx = Between(rng, 4.2, 6.3);
    // Range excludes its upper end, so twelve rows give a stem of 0 to 2 rows, and boards under
    // eight rows always give 0.
    const int stem = rng.Range(0, std::max(1, cv.rows() / 4));
    cv.Stroke({cx, 0}, {cx, double(stem)}, 1.2);
    cv.Fill([&](Point p) {
        if (p.y < stem) return false;
        // Half the width at this row: 0.7 for the first two rows below the stem, then 1.75, then
        // 2.8. Even the narrowest step is 1.4 columns wide and so has a cell in each row.
        const double half = 0.7 + std::floor((p.y - stem) / 2) * 1.05;
        return std::abs(p.x - cx) <= half;
    });
}

void Strings(Canvas& cv, Random& rng) {
    cv.Rows(0, rng.Range(0, 2));
    int c = rng.Range(1, 3);
    while (c <= COLUMNS) {
        const int length = rng.Range(cv.rows() / 2, cv.rows());
        const int width = rng.Chance(35) ? 2 : 1;
        // Keeping the same column number from row to row gives a connected zigzag, because a cell
        // always touches the one with its own number in the next row.
        for (int r = 0; r <= length; ++r)
            for (int w = 0; w < width; ++w) cv.Set(c + w, r);
        // Leaves one or two empty columns between strings for the player to aim into.
        c += width + rng.Range(1, 3);
    }
    for (int k = 1; k <= COLUMNS; ++k) cv.Set(k, 0);
    // The longest string reaches the bottom row.
    cv.Stroke({Between(rng, 2, 8), 0}, {Between(rng, 2, 8), cv.bottom()}, 1.0);
}

void Chains(Canvas& cv, Random& rng) {
    cv.Rows(0, 0);
    const int chains = rng.Range(2, 4);
    for (int i = 0; i < chains; ++i) {
        // Spreads two or three chains from 1.8 to about 9.0, each moved by up to 0.4. The first
        // one always runs to the bottom row, whatever length the others draw.
        const double x = 1.8 + (7.2 / (chains - 1 + 0.001)) * i + Between(rng, -0.4, 0.4);
        const double end = i == 0 || rng.Chance(50) ? cv.bottom() : Between(rng, cv.bottom() * 0.5, cv.bottom());
        double y = 1.5;
        // Reaches only 0.45 of a column to either side, so it can skip rows: at x 2.0 it takes
        // column 2 in even rows, but the odd centres 1.5 and 2.5 are 0.5 away. Beads cover some of
        // these gaps and HangEverything joins the rest.
        cv.Stroke({x, 0}, {x, end}, 0.9);
        while (y <= end) {  // beads along the chain
            cv.Disc({x + (int(y) % 2 ? 0.4 : -0.4), y}, 1.05);
            y += Between(rng, 2.2, 3.2);
        }
    }
}

void Bridge(Canvas& cv, Random& rng) {
    cv.Rows(0, 0);
    const double left = Between(rng, 1.6, 2.6), right = Between(rng, 7.9, 8.9);
    cv.Stroke({left, 0}, {left, cv.bottom()}, 1.6);
    cv.Stroke({right, 0}, {right, cv.bottom()}, 1.6);
    // The deck lies 45 to 70 percent of the way down, leaving open space below it between the
    // towers.
    const double deck = cv.bottom() * Between(rng, 0.45, 0.7);
    cv.Stroke({left, deck}, {right, deck}, 1.7);
    // Cables from the tower tops to the middle of the deck.
    const double mid = (left + right) / 2 + Between(rng, -1, 1);
    cv.Stroke({left, 0}, {mid, deck}, 0.9);
    cv.Stroke({right, 0}, {mid, deck}, 0.9);
}

void Islands(Canvas& cv, Random& rng) {
    const int count = cv.rows() >= 9 ? rng.Range(3, 5) : rng.Range(2, 4);
    for (int i = 0; i < count; ++i) {
        const double x = Between(rng, 2, 8.5);
        // The first island is centred one row above the bottom, and even the smallest radius, 1.2,
        // reaches the last row from there. The others float anywhere from 30 percent of the depth
        // down and get their threads from HangEverything.
        const double y = i == 0 ? cv.bottom() - 1 : Between(rng, cv.bottom() * 0.3, cv.bottom() - 1);
        cv.Disc({x, y}, Between(rng, 1.2, 1.9));
    }
    cv.Rows(0, 0);
}

void Spiral(Canvas& cv, Random& rng) {
    const double cx = Between(rng, 4, 6.5), cy = cv.bottom() * 0.55;
    // The extra turns on taller boards still leave gaps between the arms: with nine rows the reach
    // is 3.48 columns over 2.2 turns, so arms lie about 1.6 columns apart and the stroke is 1.0
    // wide.
    const double turns = cv.rows() >= 9 ? 2.2 : 1.6, reach = std::min(3.9, cv.bottom() * ROW_HEIGHT * 0.5);
    const bool clockwise = rng.Chance(50);
    std::vector<Point> pts;
    // Radius grows evenly with the angle. The small step keeps the joined strokes looking like a
    // curve.
    for (double a = 0; a <= turns * 2 * PI; a += 0.15) {
        const double r = 0.3 + reach * a / (turns * 2 * PI);
        const double ang = clockwise ? a : -a;
        pts.push_back({cx + r * std::cos(ang), cy + r * std::sin(ang) / ROW_HEIGHT});
    }
    cv.Polyline(pts, 1.0);
    cv.Rows(0, 0);
}

void Diamond(Canvas& cv, Random& rng) {
    // Together with b this puts the lower corner one row below the board, so the bottom row gets
    // some width instead of a bare point. With eleven rows cy is 6 and b is 5; the last row has d
    // of at least 0.8, which leaves 0.72 of a column on either side of cx.
    const double cx = Between(rng, 4, 6.5), cy = cv.bottom() * 0.55 + 0.5;
    const double a = 3.6, b = cv.bottom() * 0.45 + 0.5;
    const bool hollow = cv.rows() >= 8 && rng.Chance(60);
    cv.Fill([&](Point p) {
        const double d = std::abs(p.x - cx) / a + std::abs(p.y - cy) / b;
        return d <= 1.0 && (!hollow || d >= 0.5);
    });
    cv.Rows(0, 0);
}

void Stairs(Canvas& cv, Random& rng) {
    // A staircase down one side: each step a few rows deep and a little further across.
    cv.Rows(0, 0);
    const bool toRight = rng.Chance(50);
    const int steps = std::max(2, cv.rows() / 2);
    for (int s = 0; s < steps; ++s) {
        // Steps are 3.2 columns wide but start only 7.5 / steps apart, so from three steps on they
        // overlap. Eight rows give four steps starting 1.875 columns apart.
        const double from = 1 + s * 7.5 / steps, to = from + 3.2;
        const double top = s * cv.bottom() / steps, bot = (s + 1) * cv.bottom() / steps;
        cv.Fill([&](Point p) {
            // Mirrors the board for stairs going the other way: 1 and 9.5, the outermost centres,
            // change places.
            const double x = toRight ? p.x : 10.5 - p.x;
            // The 0.01 keeps the last row in when the division rounds a step's lower edge to just
            // under a whole row.
            return x >= from && x <= to && p.y >= top && p.y <= bot + 0.01;
        });
    }
}

void Wave(Canvas& cv, Random& rng) {
    cv.Rows(0, 0);
    const double base = cv.bottom() * 0.6, amp = std::max(1.0, cv.bottom() * 0.3);
    const double phase = Between(rng, 0, 2 * PI), k = Between(rng, 0.6, 0.95);
    cv.Fill([&](Point p) { return std::abs(p.y - (base + amp * std::sin(p.x * k + phase))) <= 1.3; });
    // Adds a patch to the bottom row, centred between 2 and 8, since the wave may not dip that
    // far. FitFill cannot thin a mask whose bottom row is empty.
    cv.Fill([&](Point p) { return p.y >= cv.bottom() - 0.01 && std::abs(p.x - (5 + 3 * std::sin(phase))) <= 1.5; });
}

void Comb(Canvas& cv, Random& rng) {
    cv.Rows(0, 1);
    for (int c = rng.Range(1, 3); c <= COLUMNS; c += rng.Range(2, 4)) {
        // A tooth in column 5 runs the full height, but the random spacing may skip that column;
        // the slanted stroke after the loop is what always runs down to the last row.
        const int length = c == 5 ? cv.rows() - 1 : rng.Range(2, cv.rows());
        for (int r = 0; r <= length; ++r) cv.Set(c, r);
    }
    cv.Stroke({Between(rng, 3, 7), 0}, {Between(rng, 3, 7), cv.bottom()}, 1.1);
}

void Heart(Canvas& cv, Random& rng) {
    const double cx = Between(rng, 4.6, 5.9), top = cv.bottom() * 0.3;
    const double lobe = std::min(2.2, cv.bottom() * 0.35 + 0.6);
    cv.Disc({cx - lobe * 0.85, top + 0.3}, lobe);
    cv.Disc({cx + lobe * 0.85, top + 0.3}, lobe);
    cv.Fill([&](Point p) {
        // Goes from 0 at the level of the lobes to 1 at the bottom row. The body starts about as
        // wide as the outer edges of the two lobes and narrows to 0.4 on either side of cx.
        const double t = (p.y - top) / (cv.bottom() - top);
        return t >= 0 && t <= 1 && std::abs(p.x - cx) <= (lobe * 1.9) * (1 - t) + 0.4;
    });
    cv.Rows(0, 0);
}

void Net(Canvas& cv, Random& rng) {
    // Crossing diagonals: a lattice with diamond-shaped holes.
    cv.Rows(0, 0);
    const double gap = Between(rng, 3.4, 4.4), shift = Between(rng, 0, gap);
    cv.Fill([&](Point p) {
        // fmod keeps the sign of its first argument, and p.x minus the row term goes negative low
        // on the left. Adding 100 whole gaps changes no remainder but keeps it positive; otherwise
        // negative values would all pass as below 1.2 and fill that corner solid.
        const double u = std::fmod(p.x + p.y * ROW_HEIGHT * 0.6 + shift + 100 * gap, gap);
        const double v = std::fmod(p.x - p.y * ROW_HEIGHT * 0.6 + shift + 100 * gap, gap);
        return u < 1.2 || v < 1.2;
    });
}

void Cross(Canvas& cv, Random& rng) {
    const double cx = Between(rng, 3.5, 6.8), cy = cv.bottom() * Between(rng, 0.45, 0.65);
    cv.Stroke({cx, 0}, {cx, cv.bottom()}, 1.8);
    cv.Stroke({1, cy}, {9.5, cy}, 1.7);
    cv.Rows(0, 0);
}

const std::vector<std::pair<std::string, void (*)(Canvas&, Random&)>>& Library() {
    // The order matters: ShapesForLevel opens a prefix of this list, so moving an entry or
    // inserting one early changes what the first twenty levels can use.
    static const std::vector<std::pair<std::string, void (*)(Canvas&, Random&)>> shapes = {
        {"letter", Letter},   {"strings", Strings}, {"triangle", Triangle}, {"pyramid", Pyramid},
        {"ring", Ring},       {"comb", Comb},       {"stairs", Stairs},     {"chains", Chains},
        {"islands", Islands}, {"bridge", Bridge},   {"diamond", Diamond},   {"wave", Wave},
        {"heart", Heart},     {"spiral", Spiral},   {"cross", Cross},       {"net", Net},
    };
    return shapes;
}

}  // namespace

const std::vector<std::string>& ShapeNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, draw] : Library()) out.push_back(name);
        return out;
    }();
    return names;
}

std::vector<std::string> ShapesForLevel(int level) {
    const std::vector<std::string>& all = ShapeNames();
    // Levels 1 to 10 get letter to comb, 11 to 20 also stairs, chains, islands and bridge, and
    // later ones the whole list.
    const size_t open = level <= 10 ? 6 : level <= 20 ? 10 : all.size();
    return {all.begin(), all.begin() + long(std::min(open, all.size()))};
}

// A name that is not in Library draws nothing, takes no random draws and returns an empty mask of
// full size.
Mask DrawShape(const std::string& name, int rows, Random& rng) {
    Canvas cv(rows);
    for (const auto& [shape, draw] : Library())
        if (shape == name) draw(cv, rng);
    cv.HangEverything();
    return cv.take();
}

void HangFromTop(Mask& mask, int rows) {
    Canvas cv(rows, std::move(mask));
    cv.HangEverything();
    mask = cv.take();
}

// `lo` and `hi` are fractions of all cells: with ten rows, 0.5 means 45 bubbles. `mask` and `keep`
// must both hold rows * 9 cells. Growing comes first and thinning second, and each pass changes a
// single cell.
void FitFill(Mask& mask, int rows, double lo, double hi, const Mask& keep, Random& rng) {
    const int cells = rows * COLUMNS;
    // Counts cells equal to exactly 1, so the mask may hold only 0 and 1.
    auto count = [&] { return int(std::count(mask.begin(), mask.end(), 1)); };
    auto neighbours = [](int c, int r) {
        const int s = r % 2 == 0 ? 1 : 0;
        return std::vector<std::pair<int, int>>{{c - 1, r}, {c - s, r - 1}, {c + 1 - s, r - 1},
                                                {c + 1, r}, {c - s, r + 1}, {c + 1 - s, r + 1}};
    };
    auto on = [&](int c, int r) {
        return r >= 0 && r < rows && c >= 1 && c <= COLUMNS && mask[size_t(r) * COLUMNS + size_t(c - 1)];
    };
    // Grow where the shape is already thick, so strokes fatten instead of sprouting stray cells.
    for (int guard = 0; count() < lo * cells && guard < cells * 4; ++guard) {
        std::vector<std::pair<int, int>> best;
        int bestTouch = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 1; c <= COLUMNS; ++c) {
                if (on(c, r)) continue;
                int touch = 0;
                for (auto [nc, nr] : neighbours(c, r)) touch += on(nc, nr);
                // Starts the list again whenever a cell with more filled neighbours turns up,
                // leaving only the cells tied for the most. Those touching nothing are never
                // listed, so growth cannot start a loose part, and an empty mask stays empty.
                if (touch > bestTouch) best.clear(), bestTouch = touch;
                if (touch == bestTouch && touch > 0) best.push_back({c, r});
            }
        if (best.empty()) break;
        auto [c, r] = rng.Pick(best);
        mask[size_t(r) * COLUMNS + size_t(c - 1)] = 1;
    }
    // Thin where the shape is thickest, never cutting a part loose.
    for (int guard = 0; count() > hi * cells && guard < cells * 4; ++guard) {
        std::vector<std::pair<int, int>> best;
        // Starts below zero so that a bubble with no neighbours, such as a lone one in the top
        // row, can be a candidate too.
        int bestTouch = -1;
        for (int r = 0; r < rows; ++r)
            for (int c = 1; c <= COLUMNS; ++c) {
                const size_t i = size_t(r) * COLUMNS + size_t(c - 1);
                if (!mask[i] || keep[i]) continue;
                int touch = 0;
                for (auto [nc, nr] : neighbours(c, r)) touch += on(nc, nr);
                if (touch > bestTouch) best.clear(), bestTouch = touch;
                if (touch == bestTouch) best.push_back({c, r});
            }
        // Tries the equally thick cells in random order, so the thinning does not always eat into
        // the shape from the top left.
        rng.Shuffle(best);
        bool removed = false;
        for (auto [c, r] : best) {
            const size_t i = size_t(r) * COLUMNS + size_t(c - 1);
            mask[i] = 0;
            // Tests the removal on a copy with a new flood fill, since the number of neighbours
            // does not tell whether a cell is the only link to the top.
            Canvas check(rows, mask);
            const std::vector<char> held = check.Held();
            bool allHeld = true, bottomUsed = false;
            for (size_t k = 0; k < mask.size(); ++k) allHeld &= !mask[k] || held[k];
            for (int k = 1; k <= COLUMNS; ++k) bottomUsed |= on(k, rows - 1);
            // Demands that the whole mask hangs, not just the cells around the removed one. A part
            // that was loose on entry would therefore make each trial fail.
            if (allHeld && bottomUsed) {
                removed = true;
                break;
            }
            mask[i] = 1;
        }
        // Only the thickest cells were tried. If none of them can go, thinning ends here and the
        // count may stay above `hi`.
        if (!removed) break;
    }
}

}  // namespace levelgen
