// BubbleBoard: placement, loading, the grid, links, searches, the launcher's colour choice and the
// board's frame step.
#include "game/board/BubbleBoard.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Algorithm.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/board/Bubble.h"
#include "game/board/ShotPath.h"
#include "game/core/BubbleKinds.h"
#include "game/core/EffectsPool.h"
#include "game/core/GlobalData.h"
#include "game/core/LauncherDeal.h"
#include "game/core/Registered.h"

using engine::Holds;
using engine::Vector3;

// Both flags start set, so the first playing frame runs a resolution pass and a move without
// waiting for a shot to land. The event receiver is looked up once here; while it is null, Update
// does nothing but load.
void BubbleBoard::Start() {
    needUpdateBoard = true;
    needUpdateMoving = true;
    _events = Registered<IBoardEvents>::Get();
}

// Within a playing frame the order is resolution, end-of-game test, board movement, then flying
// shots. Loading sits outside the playing test, so the board also fills while play is stopped.
void BubbleBoard::Update() {
    IBoardEvents* play = _events.get();
    if (play && play->IsPlaying()) {
        if (needUpdateBoard) {
            // Cleared before the passes run, so a request raised during them survives and is
            // served next frame.
            needUpdateBoard = false;
            needUpdateMoving = true;
            UpdateProcessList();
            UpdateWinLose();
        }
        if (!play->ShotsInFlight().empty() || needUpdateMoving) {
            UpdateBoardedBubbles();
            if (needUpdateMoving) {
                UpdateMoving();
                play->BoardMoved();
            }
        }
        if (!play->ShotsInFlight().empty()) UpdateFlyingBubble();
    }
    if (!didFinishLoading) UpdateLoadingMap();
}

// The flag is rewritten on each call, so a later successful lookup lifts an earlier failure. Both
// callers copy the record instead of keeping the pointer.
const MapData* BubbleBoard::FindLayout() {
    int level = GlobalData::gameMode == ENDLESS_MODE ? GlobalData::ENDLESS_LAYOUT_LEVEL : GlobalData::GetCurrentLevel();
    const MapData* record = GlobalData::FindMapData(level);
    levelMissing = !record;
    if (!record)
        engine::Debug::LogError(MapData::ResourceName(level) +
                                ": level is not in the catalogue; the board stays empty");
    return record;
}

void BubbleBoard::InitBubbleBoard() {
    didFinishLoading = false;
    const MapData* record = FindLayout();
    // A missing level becomes an empty record, which keeps the reads of mapData below valid and
    // lets loading finish with no bubbles.
    mapData = record ? *record : MapData{};

    float r = Bubble::BUBBLE_RADIUS;
    engine::Transform* t = transform();
    Vector3 p = t->position();
    p.x = Field.LeftWall - 0.05f - r / 2.0f;
    // Row 0 is raised by one radius per further row of the map: with a radius of 0.47 and 11 rows
    // it lies 4.7 above BotLimit. A short map is held at TopLimit instead.
    p.y = std::max(r * float(mapData->MapSizeY - 1) + Field.BotLimit, Field.TopLimit);
    t->SetPosition(p);

    if (engine::Camera* cam = engine::Camera::main()) {
        Vector3 c = cam->transform()->position();
        c.y = std::max(p.y + Field.TopLimit + 2.0f, 0.0f);
        cam->transform()->SetPosition(c);
    }
    currentLoadState = 0;
}

// Unlike InitBubbleBoard this leaves board and camera where they are. The bubble list must already
// be empty, because it is not cleared here and new bubbles are added to it.
void BubbleBoard::BuildEndlessStage() {
    // The cleared stage left nothing on the board; what its last pass queued is void now.
    _nextProcessList.clear();
    _connectedList.clear();
    _lastFlyingBubble.reset();
    needUpdateDrop = false;
    const MapData* record = FindLayout();
    mapData = record ? *record : MapData{};
    // All at once: a board filling over several frames would be empty, and so won, at the first
    // end-of-game test.
    currentLoadState = 0;
    didFinishLoading = false;
    LoadBubbles(std::max<int>(1, int(mapData->BubbleData.size())));
    UpdateBoardedBubbles();
    needUpdateMoving = true;
}

void BubbleBoard::UpdateLoadingMap() {
    if (bubbleCreatePerFrame > 0) LoadBubbles(bubbleCreatePerFrame);
}

// Resumes at currentLoadState, so 12 cells at 5 a call arrive as 5, 5 and 2. It must not be called
// again after the last cell until that index is reset, or it would read past the end; Update
// guards this with didFinishLoading.
void BubbleBoard::LoadBubbles(int count) {
    const auto& cells = mapData ? mapData->BubbleData : std::vector<std::array<int, 3>>{};
    if (cells.empty()) {
        // Nothing to build: an empty board counts as loaded (and is won at the first check).
        engine::Debug::LogWarning("board: level record has no bubbles");
        didFinishLoading = true;
        return;
    }
    for (int i = 0; i < count; ++i) {
        int k = currentLoadState;
        const auto& cell = cells[k];
        // The third number packs two values: 52 gives colour 5 and special 2.
        Bubble* b = CreateBubbleAt(cell[0], cell[1], cell[2] / 10, cell[2] % 10);
        // counterID is the cell's index in the record. The index advances even when creation
        // fails, so one failed bubble does not stall loading.
        if (b) b->counterID = k;
        currentLoadState = k + 1;
        if (currentLoadState > static_cast<int>(cells.size()) - 1) {
            didFinishLoading = true;
            break;
        }
    }
}

bool BubbleBoard::startsWithLeft() const {
    return mapData ? mapData->isStartWithLeft : true;
}

bool BubbleBoard::IsShiftedRow(int y) const {
    return ShotPath::IsShiftedRow(y, startsWithLeft());
}

Vector3 BubbleBoard::GridToLocal(int x, int y) const {
    return ShotPath::GridToLocal(x, y, Bubble::BUBBLE_RADIUS, reduceY, startsWithLeft());
}

bool BubbleBoard::CellTakenForLanding(int x, int y) {
    return std::any_of(_bubbleList.begin(), _bubbleList.end(), [x, y](const engine::Ref<Bubble>& b) {
        return b && b->_positionX == x && b->_positionY == y && ShotPath::HoldsCell(b->ID);
    });
}

// Returns null if there is no template or it carries no Bubble. The grid place must be set before
// SetBubbleLinks, which works out the neighbouring cells from it.
Bubble* BubbleBoard::CreateBubbleAt(int x, int y, int color, int special) {
    if (!BubbleTemplate) return nullptr;
    engine::Transform* t = EffectsPool().Spawn(BubbleTemplate, transform()->position(), 0, transform());
    Bubble* b = t ? t->gameObject()->GetComponent<Bubble>() : nullptr;
    if (!b) {
        engine::Debug::LogError("board: bubble template " + BubbleTemplate->name() + " carries no Bubble");
        return nullptr;
    }
    t->SetLocalEulerAngles(Vector3::zero());
    t->SetLocalScale({Bubble::BUBBLE_SCALE, Bubble::BUBBLE_SCALE, 1});
    t->SetLocalPosition(GridToLocal(x, y));
    b->SetBubbleColor(color, special, 0);
    b->_positionX = x;
    b->_positionY = y;
    _bubbleList.push_back(b);
    SetBubbleLinks(b);
    return b;
}

// Links are kept on both sides, so cells may load in any order: whichever bubble comes later ties
// itself to those already there. Only the reverse link is checked for duplicates, so the bubble
// should arrive with no links to these neighbours.
void BubbleBoard::SetBubbleLinks(Bubble* bubble) {
    int cells[6][2];
    ShotPath::NeighbourCells(bubble->_positionX, bubble->_positionY, startsWithLeft(), cells);
    for (const auto& cell : cells) {
        Bubble* n = GetBubbleAtGrid(cell[0], cell[1], false);
        if (!n) continue;
        bubble->linkedBubbles.push_back(n);
        if (!Holds(n->linkedBubbles, bubble)) n->linkedBubbles.push_back(bubble);
    }
}

Bubble* BubbleBoard::GetBubbleAtGrid(int x, int y, bool transparentSkip) {
    for (auto& r : _bubbleList) {
        Bubble* b = r.get();
        if (!b || b->_positionX != x || b->_positionY != y) continue;
        if (transparentSkip && BubbleKind::IsSeeThrough(b->ID)) continue;
        return b;
    }
    return nullptr;
}

// Depth-first walk over the links, where the container doubles as the visited set and so ends the
// recursion on loops. A times of 1 gives direct neighbours only, and a negative value never
// reaches 0, so depth is unlimited. With condition true every linked bubble counts; otherwise only
// unfrosted ones of the same ID. The starting bubble is not added at the outset.
void BubbleBoard::GetConnectedBubble(Bubble* bubble, BubbleList& container, int times, bool condition) {
    if (times == 0 || !bubble) return;
    for (size_t i = 0; i < bubble->linkedBubbles.size(); ++i) {
        Bubble* n = bubble->linkedBubbles[i].get();
        if (!n) continue;
        if (condition) {
            if (Holds(container, n)) continue;
        } else if (n->ID != bubble->ID || n->FrostedState != 0 || Holds(container, n)) {
            continue;
        }
        if (Bubble* r = bubble->rootDelay.get()) {
            // The delay is the column distance plus the row distance from the root: root (4, -2)
            // and neighbour (6, -3) give 3. kill() multiplies it by its step time, so the pop
            // spreads outward.
            n->dieDelayCount = std::abs(r->_positionX - n->_positionX) + std::abs(r->_positionY - n->_positionY);
            n->rootDelay = r;
        } else {
            // With no root to measure from, the neighbour becomes its own root, and the recursion
            // measures the bubbles behind it from there.
            n->dieDelayCount = 0;
            n->rootDelay = n;
        }
        container.push_back(n);
        GetConnectedBubble(n, container, times - 1, condition);
    }
}

int BubbleBoard::GetRandomColor() {
    std::vector<int> cells;
    cells.reserve(_bubbleList.size());
    for (const auto& ref : _bubbleList) {
        const Bubble* b = ref.get();
        cells.push_back(b ? LevelCell::Make(b->ID, b->special) : LauncherDeal::GONE);
    }
    const std::vector<int> candidates = LauncherDeal::Candidates(cells);
    if (candidates.empty()) return LauncherDeal::NO_CANDIDATE_COLOUR;
    const int n = static_cast<int>(candidates.size());
    // Candidates before FirstDealt(n) are left out of the draw, so the order of the list matters.
    return candidates[size_t(engine::Random::Range(LauncherDeal::FirstDealt(n), n))];
}

void BubbleBoard::UpdateWinLose() {
    IBoardEvents* play = _events.get();
    // An empty board from a level that failed to load is no victory: nothing was played.
    if (!play || levelMissing) return;
    // The empty board is tested first, so clearing it with the last shot counts as a win and not
    // as running out of chances.
    if (_bubbleList.empty())
        play->BoardCleared();
    else if (!play->HasAnyChance())
        play->NoChanceLeft();
}
