// A board with a bare gameplay controller beside it, driven pass by pass: tests place bubbles,
// land one shot, run the resolution passes as the board's frame step would, hand the pop and drop
// lists to the bubbles, and then let the animations run out before they look at the points.
#pragma once
#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "ControllerAccess.h"
#include "board/BoardTestSupport.h"
#include "game/gameplay/GameManager.h"

namespace boardtest {

// A bubble as it stood when the board handed it over (its fields are reset once it retires).
struct Cell {
    int x = 0, y = 0, id = 0;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && id == o.id; }
    bool operator<(const Cell& o) const { return std::tie(x, y, id) < std::tie(o.x, o.y, o.id); }
};
inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "(" << c.x << "," << c.y << " #" << c.id << ")";
}
inline std::vector<Cell> Sorted(std::vector<Cell> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A level cell: column, row and the cell code (kind × 10 + special digit).
struct Placed {
    int x, y, cell;
};

class BoardPlay : public BoardTest {
protected:
    BoardPlay() {
        GlobalData::gameMode = PUZZLE_MODE;
        IBubbleBoard::Field.LeftWall = -2.15f;
        IBubbleBoard::Field.RightWall = 2.2f;
        IBubbleBoard::Field.TopLimit = 3.0f;
        IBubbleBoard::Field.BotLimit = -0.2f;
        gc = engine::GameObject::Create("Gameplay")->AddComponent<GameplayController>();
        ControllerAccess::Play(*gc).gameManager = std::make_unique<GameManager>();
        // A rescue does not clear the board unless a test asks.
        ControllerAccess::Play(*gc).gameManager->RequiredResource = 10;
        board = MakeBoard();
        board->didFinishLoading = true;
        board->transform()->SetPosition({IBubbleBoard::Field.LeftWall - 0.05f - Bubble::BUBBLE_RADIUS / 2, 0, 0});
        ControllerAccess::Play(*gc)._bubbleBoard = board;
        // Something left to shoot, so the end-of-game test does not take the out-of-shots path.
        ControllerAccess::Play(*gc)._waitingBubble = MakeBubble(6);
    }

    void Place(std::initializer_list<Placed> cells) { Place(std::vector<Placed>(cells)); }
    void Place(const std::vector<Placed>& cells) {
        for (const Placed& c : cells) board->CreateBubbleAt(c.x, c.y, c.cell / 10, c.cell % 10);
    }
    // Lets the new bubbles start, then clears what the board's own start asked for.
    void Begin() {
        engine.Step();
        board->needUpdateBoard = false;
        board->needUpdateMoving = false;
    }
    Bubble* At(int x, int y) { return board->GetBubbleAtGrid(x, y, false); }
    engine::Vector3 WorldOf(int x, int y) { return board->transform()->TransformPoint(board->GridToLocal(x, y)); }

    // A shot in flight standing at a cell's place, moving up.
    Bubble* Shot(int id, int x, int y, engine::Vector2 velocity = {0, 1.0f / 7}) {
        return ShotAt(id, WorldOf(x, y), velocity);
    }
    Bubble* ShotAt(int id, engine::Vector3 world, engine::Vector2 velocity = {0, 1.0f / 7}) {
        Bubble* b = MakeBubble(id);
        b->events = gc;
        b->transform()->SetPosition(world);
        b->velocity = velocity;
        b->isMoving = true;
        b->gameObject()->SetTag("flyingbubble");
        ControllerAccess::Play(*gc)._flyingBubbles.push_back(b);
        return b;
    }
    Bubble* Land(int id, int x, int y) {
        Bubble* b = Shot(id, x, y);
        LandShot(b);
        return b;
    }
    void LandShot(Bubble* shot) {
        board->AddFlyingBubble(shot);
        ExpectOneBubblePerCell();
    }
    // The board's arrival test over the shots in flight, as its frame step runs it.
    void Arrive() {
        board->UpdateFlyingBubble();
        ExpectOneBubblePerCell();
    }
    // What every landing must leave behind: no two bubbles of the board in one cell.
    void ExpectOneBubblePerCell() {
        std::map<std::pair<int, int>, int> taken;
        for (auto& ref : board->_bubbleList) {
            const Bubble* b = ref.get();
            if (!b) continue;
            auto [at, fresh] = taken.emplace(std::pair{b->_positionX, b->_positionY}, b->ID);
            EXPECT_TRUE(fresh) << "cell (" << b->_positionX << "," << b->_positionY << ") holds #" << at->second
                               << " and #" << b->ID;
        }
    }

    // The board's passes as its frame step runs them, each followed by the controller's hand-over.
    void Resolve() {
        for (int i = 0; i < 8 && board->needUpdateBoard && !gc->gameEnded(); ++i) {
            board->needUpdateBoard = false;
            board->UpdateProcessList();
            ++passes;
            for (auto& b : gc->KillList()) popped.push_back({b->_positionX, b->_positionY, b->ID});
            for (auto& b : gc->DropList()) dropped.push_back({b->_positionX, b->_positionY, b->ID});
            board->UpdateWinLose();
            gc->ExecuteBubbleLists();
        }
    }
    // Long enough for every pop, fall and freed bird to end and report its points.
    void Settle(float seconds = 6.0f) {
        for (int i = 0; i < int(seconds * 60); ++i) engine.Step();
    }
    bool OnBoard(const Bubble* b) const {
        return std::any_of(board->_bubbleList.begin(), board->_bubbleList.end(),
                           [b](const engine::Ref<Bubble>& r) { return r.get() == b; });
    }
    GameManager& gm() { return *ControllerAccess::Play(*gc).gameManager; }

    ScratchData data;
    GameplayController* gc = nullptr;
    BubbleBoard* board = nullptr;
    std::vector<Cell> popped, dropped;
    int passes = 0;
};

}  // namespace boardtest
