/*
 * Copies the board, walls, launcher and aiming line of a running game into plain data, then
 * answers cell look-ups from that copy. Capture resets its output, fills the bubble list and ends
 * with Index, which builds the tables that the look-ups read. The tables hold positions in
 * `bubbles`, so a changed list or board position needs Index again before the next look-up.
 */
#include "game/autoplay/BoardSnapshot.h"
#include "game/core/Registered.h"

#include <algorithm>

#include "engine/Camera.h"
#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/GameplayController.h"

namespace autoplay {

// When the cast fails, `out` keeps its old contents, because the reset comes after the test.
bool BoardSnapshot::Capture(const GameplayController& gc, BoardSnapshot& out, bool inViewOnly) {
    auto* board = dynamic_cast<BubbleBoard*>(gc.bubbleBoard());
    if (!board) return false;
    out = BoardSnapshot{};
    out.boardPos = board->transform()->position();
    out.startLeft = board->startsWithLeft();
    out.radius = Bubble::BUBBLE_RADIUS;
    out.collideRadius = Bubble::BUBBLE_COLLIDE_RADIUS;
    out.reduceY = board->reduceY;
    out.walls = ShotPath::FieldWalls();
    out.topLimit = IBubbleBoard::Field.TopLimit;
    out.botLimit = IBubbleBoard::Field.BotLimit;
    out.speedDiv = gc.sceneParts()._FlyingSpeedDiv;
    if (gc.sceneParts().LoadedPosition) out.launch = gc.sceneParts().LoadedPosition->position();
    // The loaded bubble's real place wins over the marker, which serves while no bubble is loaded.
    if (gc.loadedBubble()) out.launch = gc.loadedBubble()->transform()->position();
    if (const ArrowController* arrow = gc.sceneParts()._shootArrow.get()) {
        out.lineOrigin = arrow->transform()->position();
        out.lineDots = int(arrow->ArrowParts.size());
        out.lineExtendDots = int(arrow->extenderParts.size());
        out.lineLong = gc.arrowUpgraded();
    }
    // Without a main camera viewTop stays infinite, so the cut below leaves nothing out.
    if (inViewOnly)
        if (const engine::Camera* cam = engine::Camera::main())
            out.viewTop = cam->transform()->position().y + cam->viewHalfHeight();
    out.bubbles.reserve(board->_bubbleList.size());
    for (const auto& ref : board->_bubbleList) {
        const Bubble* b = ref.get();
        if (!b) continue;
        // Half a bubble on the screen shows its colour; less than that is out of sight.
        if (b->transform()->position().y > out.viewTop) continue;
        SnapBubble s;
        s.column = b->_positionX;
        s.row = b->_positionY;
        s.id = b->ID;
        s.special = b->special;
        s.frost = b->FrostedState;
        s.thunder = b->isThundered;
        s.local = b->transform()->localPosition();
        out.bubbles.push_back(s);
    }
    if (inViewOnly && !out.bubbles.empty()) {
        // The search starts from a real row because rows are negative: starting from 0 would give
        // 0 every time. With rows -3 to -7 in view the anchor is -3.
        out.anchorRow = out.bubbles.front().row;
        for (const SnapBubble& s : out.bubbles) out.anchorRow = std::max(out.anchorRow, s.row);
    }
    out.Index();
    return true;
}

int BoardSnapshot::Slot(int column, int row) const {
    if (column < 0 || column >= kColumns || row > 0 || -row >= rows_) return -1;
    // Row -2, column 3 gives 2 * 11 + 3 = 25.
    return -row * kColumns + column;
}

void BoardSnapshot::Index() {
    // Leaves three empty rows under the lowest bubble: a deepest row of -5 gives 9 rows, 0 to -8.
    rows_ = -DeepestRow() + 4;
    cellFirst_.assign(size_t(rows_) * kColumns, -1);
    cellHolder_.assign(size_t(rows_) * kColumns, -1);
    rowMembers_.assign(size_t(rows_), {});
    lowestY_ = boardPos.y;
    for (size_t i = 0; i < bubbles.size(); ++i) {
        lowestY_ = std::min(lowestY_, bubbles[i].local.y + boardPos.y);
        if (bubbles[i].row <= 0 && -bubbles[i].row < rows_) rowMembers_[size_t(-bubbles[i].row)].push_back(int(i));
        int s = Slot(bubbles[i].column, bubbles[i].row);
        if (s < 0) continue;
        if (cellFirst_[s] < 0) cellFirst_[s] = int(i);
        // Can differ from cellFirst_: a bubble that does not hold its cell is passed over for a
        // later one that does.
        if (cellHolder_[s] < 0 && ShotPath::HoldsCell(bubbles[i].id)) cellHolder_[s] = int(i);
    }
}

const std::vector<int>& BoardSnapshot::RowMembers(int row) const {
    // Static, so that the returned reference stays valid for rows outside the table.
    static const std::vector<int> none;
    return row > 0 || -row >= rows_ ? none : rowMembers_[size_t(-row)];
}

int BoardSnapshot::HolderAt(int column, int row) const {
    int s = Slot(column, row);
    return s < 0 ? -1 : cellHolder_[s];
}

int BoardSnapshot::At(int column, int row) const {
    int s = Slot(column, row);
    return s < 0 ? -1 : cellFirst_[s];
}

int BoardSnapshot::DeepestRow() const {
    int deepest = 0;
    for (const auto& b : bubbles) deepest = std::min(deepest, b.row);
    return deepest;
}

void BoardSnapshot::Neighbours(int c, int y, int out[6][2]) const {
    ShotPath::NeighbourCells(c, y, startLeft, out);
}

}  // namespace autoplay
