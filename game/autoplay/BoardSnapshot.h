// BoardSnapshot: a copy of what a shot meets (the board's bubbles in list order with their exact
// places, the board's position, the walls and the launcher), taken from the running game so that
// candidate shots can be flown and resolved without touching the game. Cells are looked up by grid
// position; rows run from 0 at the top down to negative numbers, as on the board.
//
// A snapshot taken as a person sees the game holds only the bubbles on the screen: rows that the
// board's glide has lifted above the view are left out, and the topmost row in view is taken to
// hang from the ceiling, as it seems to from below.
#pragma once
#include <limits>
#include <vector>

#include "engine/Math.h"
#include "game/board/ShotPath.h"

class GameplayController;

namespace autoplay {

struct SnapBubble {
    int column = 0;  // 1..9
    int row = 0;     // 0 at the top, negative below
    int id = 0;      // kind code
    int special = 0;
    int frost = 0;  // layers of ice left (FrostedState)
    bool thunder = false;
    engine::Vector3 local;  // place in the board's own space
};

struct BoardSnapshot {
    engine::Vector3 boardPos;  // world position of the board's origin (the line of row 0)
    bool startLeft = true;
    float radius = 0, collideRadius = 0, reduceY = 0;
    ShotPath::Walls walls{};
    float topLimit = 3.0f, botLimit = -0.2f;  // the board's glide limits
    engine::Vector3 launch;                   // where the loaded bubble sits
    int speedDiv = 7;
    std::vector<SnapBubble> bubbles;  // in the board list's order
    // World y of the top of the view; bubbles above it are unknown. Infinite for a snapshot of
    // the whole board.
    float viewTop = std::numeric_limits<float>::infinity();
    // Row whose bubbles hold the rest up: 0, or the topmost row in view when row 0 is out of it.
    int anchorRow = 0;
    // The aiming line as the arrow draws it: where it starts (the arrow's place), the dots of its
    // main line and of the mirrored one, and whether the long-line power-up shows all of the latter.
    // lineDots 0: no arrow known.
    engine::Vector3 lineOrigin;
    int lineDots = 0, lineExtendDots = 0;
    bool lineLong = false;

    // Takes the snapshot of the game that `gc` runs; false when it has no board. `inViewOnly`:
    // only what the screen shows (see the top of this file).
    static bool Capture(const GameplayController& gc, BoardSnapshot& out, bool inViewOnly = false);

    // Index of the first bubble at a cell that keeps a landing shot out, or -1.
    int HolderAt(int column, int row) const;
    // Index of the first bubble at a cell (any kind), or -1.
    int At(int column, int row) const;
    int DeepestRow() const;  // most negative row holding a bubble, 0 when empty
    // World y of the lowest bubble, as the board measures it (its own y when it is empty).
    float LowestY() const { return lowestY_; }
    engine::Vector3 CellLocal(int column, int row) const {
        return ShotPath::GridToLocal(column, row, radius, reduceY, startLeft);
    }
    // The six neighbour cells of a cell in the board's link order.
    void Neighbours(int column, int row, int out[6][2]) const;
    // Bubbles (indices in list order) whose row is `row`.
    const std::vector<int>& RowMembers(int row) const;
    // Rebuilds the cell look-up after `bubbles` changed.
    void Index();

private:
    static constexpr int kColumns = 11;         // 0..10, so that neighbours need no bounds test
    std::vector<int> cellFirst_;                // per cell: first bubble in list order, -1
    std::vector<int> cellHolder_;               // per cell: first bubble that holds the cell, -1
    std::vector<std::vector<int>> rowMembers_;  // per row 0, -1, ...
    int rows_ = 0;                              // cells cover rows 0 .. -(rows_ - 1)
    float lowestY_ = 0;
    int Slot(int column, int row) const;
};

}  // namespace autoplay
