// BubbleBoard: the bubbles hanging on the board, their hexagonal grid of offset rows, loading a
// level a few bubbles per frame, neighbour links and searches, and the board's frame step.
#pragma once
#include <optional>

#include "engine/Prefab.h"
#include "game/board/IBoardEvents.h"
#include "game/board/IBubbleBoard.h"

class BubbleBoard : public IBubbleBoard {
public:
    // Runs after the gameplay controller in every frame: the controller makes the launcher's bubbles
    // before the board's end-of-game test asks whether any are left.
    static constexpr int EXECUTION_ORDER = 100;

    bool needUpdateBoard = true;
    bool needUpdateMoving = true;
    bool needUpdateDrop = false;
    engine::PrefabRef BubbleTemplate;
    // Where the board reports what happens; taken from the registered play when the board starts.
    engine::Ref<IBoardEvents> _events;
    std::optional<MapData> mapData;
    bool didFinishLoading = false;
    // The level could not be read: the board stays empty and is neither won nor lost.
    bool levelMissing = false;
    int bubbleCreatePerFrame = 5;
    int currentLoadState = 0;
    BubbleList _bubbleList;
    float lowestBubblePos = 0;
    float lowestBubbleY = 0;
    BubbleList _nextProcessList;
    BubbleList _connectedList;
    engine::Ref<Bubble> _lastFlyingBubble;
    float reduceY = -0.06f;
    float movingspeed = 0.03f;

    BubbleBoard() { SetExecutionOrder(EXECUTION_ORDER); }

    void Start() override;
    void Update() override;

    bool isDoneLoading() override { return didFinishLoading; }
    const MapData* getMapData() override { return mapData ? &*mapData : nullptr; }
    BubbleList* getBubbleList() override { return &_bubbleList; }
    void InitBubbleBoard() override;
    void BuildEndlessStage() override;
    int GetRandomColor() override;

    // Landing of shots, resolution and scrolling.
    void AddFlyingBubble(Bubble* root) override;
    bool MeetAnyBubble(engine::Vector3 pos, bool transparentCheck, Bubble* root) override;
    void DropEveryThing() override;
    void ResetBoardPosition() override;
    void UpdateFlyingBubble();
    void UpdateProcessList();
    void UpdateWinLose();
    void UpdateBoardedBubbles();
    void UpdateMoving();
    void OnAttachmentCheck(Bubble* root);
    void CollideKill(Bubble* b);

    // What thunder, spreading and dragon bubbles do when set off.
    void ActiveThunderEffect(Bubble* root);
    void ActiveSpreadingEffect(Bubble* bb);
    void ActiveDragon(Bubble* dBubble);

    void UpdateLoadingMap();
    // Creates the next `count` bubbles of the record, or fewer when it ends there.
    void LoadBubbles(int count);
    // The level record the board is built from: the endless layout in endless mode, else the
    // current level's. Null (and levelMissing set, with one log line) when it is not loaded.
    const MapData* FindLayout();
    Bubble* CreateBubbleAt(int x, int y, int color, int special);
    void SetBubbleLinks(Bubble* bubble);
    Bubble* GetBubbleAtGrid(int x, int y, bool transparentSkip);
    void GetConnectedBubble(Bubble* bubble, BubbleList& container, int times, bool condition);

    // Grid geometry, from the board's own origin (the line of row 0).
    bool startsWithLeft() const;
    bool IsShiftedRow(int y) const;
    // Whether a landing shot must step back from this cell (see-through bubbles leave it free).
    bool CellTakenForLanding(int x, int y);
    engine::Vector3 GridToLocal(int x, int y) const;
    // The cell nearest to a point in the board's own space (column kept within 1..9, row at most 0).
    void LocalToCell(engine::Vector3 local, int& column, int& row) const;
};
