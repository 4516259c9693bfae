// HexBoard: a level's starting board as the generator sees it (nine columns, rows counted down from
// the top, odd rows shifted right) with the checks that make a level fair.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/core/BubbleKinds.h"

namespace levelgen {

// Cell codes as the level file holds them: kind code x 10 + special digit. The kinds and digits are
// the game's own (game/core/BubbleKinds.h); -1 marks a cell the generator left empty.
namespace Cell {
constexpr int EMPTY = -1;
constexpr int FROZEN = BubbleSpecial::FROZEN, FROZEN_TWICE = BubbleSpecial::FROZEN_TWICE;
constexpr int THUNDER = BubbleSpecial::THUNDER, FROZEN_THUNDER = BubbleSpecial::FROZEN_THUNDER;
constexpr int SPREAD_FIRST = BubbleKind::SPREAD_FIRST;  // spreading bubbles carry colour code - 6
constexpr int LOCKER = BubbleKind::LOCKER, LOCKER_BOMBPROOF = BubbleKind::LOCKER_BOMBPROOF;
constexpr int MONSTER_SWALLOW = BubbleKind::MONSTER_SWALLOW, MONSTER = BubbleKind::MONSTER;
constexpr int BLACK_HOLE = BubbleKind::BLACK_HOLE, TRANSPARENT = BubbleKind::TRANSPARENT, COIN = BubbleKind::COIN;
constexpr int DRAGON_FIRST = BubbleKind::DRAGON_FIRST, DRAGON_LAST = BubbleKind::DRAGON_LAST;

inline int Kind(int code) {
    return LevelCell::KindOf(code);
}
inline int Digit(int code) {
    return LevelCell::SpecialOf(code);
}
inline int Make(int kind, int digit = 0) {
    return LevelCell::Make(kind, digit);
}
inline bool IsColour(int code) {
    return code >= 0 && BubbleKind::IsColour(Kind(code));
}
inline bool IsSpreading(int code) {
    return code >= 0 && BubbleKind::IsSpreading(Kind(code));
}
inline bool IsDragon(int code) {
    return code >= 0 && BubbleKind::IsDragon(Kind(code));
}
// Shots fly through these (and pop the bubbles among them).
inline bool IsPassable(int code) {
    return code < 0 || BubbleKind::IsSeeThrough(Kind(code));
}
// Cleared by matching colours, so a path through them is always open to the player.
inline bool IsPoppable(int code) {
    return IsColour(code) || IsSpreading(code);
}
}  // namespace Cell

struct GridPos {
    int column;  // 1..9
    int row;     // file row, 0 at the top
    bool operator==(const GridPos&) const = default;
};

class HexBoard {
public:
    static constexpr int COLUMNS = 9;

    explicit HexBoard(int rows) : rows_(rows), cells_(size_t(rows) * COLUMNS, Cell::EMPTY) {}

    int Rows() const { return rows_; }
    bool Inside(GridPos p) const { return p.column >= 1 && p.column <= COLUMNS && p.row >= 0 && p.row < rows_; }
    int& At(GridPos p) { return cells_[size_t(p.row) * COLUMNS + size_t(p.column - 1)]; }
    int At(GridPos p) const { return cells_[size_t(p.row) * COLUMNS + size_t(p.column - 1)]; }

    // The six neighbours in the board's link order, including positions outside the board.
    static std::vector<GridPos> Neighbours(GridPos p);
    // Mirror image across the middle of the row (column c <-> 10 - c).
    static GridPos Mirror(GridPos p) { return {COLUMNS + 1 - p.column, p.row}; }

    std::vector<GridPos> All() const;
    std::vector<GridPos> Dragons() const;
    // Empties every bubble that does not hang from row 0 through its neighbours.
    int DropUnhung();
    bool AllHung() const;
    // A bubble (a dragon, say) with a free cell or the space under the board beside it can be hit
    // at once.
    bool Exposed(GridPos dragon) const;
    // Bubbles to clear (frozen layers count half a bubble more each) before a shot can land beside
    // some dragon, coming from below through free cells; a negative value means no dragon can be
    // reached by matching colours alone.
    double DigCost() const;
    // Shots a player needs at the least, counting one shot per colour group popped (a frozen,
    // spreading or see-through bubble counts as a group of its own; lockers, monsters and black
    // holes cannot be popped): to open a cell beside some dragon to shots from below, and to cut
    // some dragon loose from the top row, so that it falls. Counted up to `limit`.
    int ShotsToReach(int limit) const;
    int ShotsToCutLoose(int limit) const;
    int CountIf(bool (*pred)(int)) const;
    std::string RowText(int row) const;

private:
    int rows_;
    std::vector<int> cells_;
};

}  // namespace levelgen
