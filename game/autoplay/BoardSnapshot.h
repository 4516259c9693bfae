// BoardSnapshot: a copy of what a shot meets (the board's bubbles in list order with their exact
// places, the board's position, the walls and the launcher), taken from the running game so that
// candidate shots can be flown and resolved without touching the game. Cells are looked up by grid
// position; rows run from 0 at the top down to negative numbers, as on the board.
#pragma once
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

    // Takes the snapshot of the game that `gc` runs; false when it has no board.
    static bool Capture(const GameplayController& gc, BoardSnapshot& out);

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
