// The board grid: cell positions, neighbour links, loading, the launcher's colour choice, the link
// search with its pop-wave bookkeeping, and where the board and camera are placed.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "board/BoardTestSupport.h"
#include "engine/Log.h"

using boardtest::BoardTest;
using engine::Vector3;

namespace {

// Drops null entries and keeps the list's order, so a comparison with the result checks the
// sequence as well as the members.
std::vector<std::pair<int, int>> Cells(const IBubbleBoard::BubbleList& list) {
    std::vector<std::pair<int, int>> out;
    for (auto& b : list) {
        if (b) out.push_back({b->_positionX, b->_positionY});
    }
    return out;
}

// Only the row count and the row shift are set, the rest stays at the defaults. The tests then
// place bubbles by hand with CreateBubbleAt.
MapData Rows(int mapSizeY, bool startWithLeft = true) {
    MapData d;
    d.MapSizeY = mapSizeY;
    d.isStartWithLeft = startWithLeft;
    return d;
}

}  // namespace

// Columns are R apart but rows only R - 0.06, and y runs downwards from 0. The flag picks which
// rows move right by half a cell: the odd ones when true, the even ones when false. So (3,-1) with
// the flag set lies at x = 3.5 × 0.47 = 1.645 and y = -0.41.
TEST_F(BoardTest, CellsOfShiftedAndUnshiftedRows) {
    const float R = Bubble::BUBBLE_RADIUS, pitch = R - 0.06f;
    struct Case {
        bool startWithLeft;
        int x, y;
        Vector3 local;
    } cases[] = {
        {true, 3, 0, {3 * R, 0, -0.5f}},           {true, 3, -1, {3.5f * R, -pitch, -0.5f}},
        {true, 3, -2, {3 * R, -2 * pitch, -0.5f}}, {true, 9, -3, {9.5f * R, -3 * pitch, -0.5f}},
        {false, 3, 0, {3.5f * R, 0, -0.5f}},       {false, 3, -1, {3 * R, -pitch, -0.5f}},
    };
    for (const Case& c : cases) {
        BubbleBoard* board = MakeBoard(Rows(4, c.startWithLeft));
        Bubble* b = board->CreateBubbleAt(c.x, c.y, 1, 0);
        ASSERT_NE(b, nullptr);
        Vector3 p = b->transform()->localPosition();
        EXPECT_FLOAT_EQ(p.x, c.local.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.local.y) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.z, c.local.z);
        EXPECT_EQ(b->transform()->parent(), board->transform());
        EXPECT_EQ(b->transform()->localScale(), Vector3(Bubble::BUBBLE_SCALE, Bubble::BUBBLE_SCALE, 1));
    }
}

// The order is left, the two above, right, the two below. The columns of the diagonal neighbours
// depend on the row's shift: x-1 and x around the unshifted (3,0), x and x+1 around the shifted
// (3,-1).
TEST_F(BoardTest, NeighboursAreLinkedInTheirFixedOrder) {
    struct Case {
        std::pair<int, int> centre;
        std::vector<std::pair<int, int>> order;
    } cases[] = {
        {{3, 0}, {{2, 0}, {2, 1}, {3, 1}, {4, 0}, {2, -1}, {3, -1}}},
        {{3, -1}, {{2, -1}, {3, 0}, {4, 0}, {4, -1}, {3, -2}, {4, -2}}},
    };
    for (const Case& c : cases) {
        BubbleBoard* board = MakeBoard(Rows(4));
        // Neighbours created in reverse order, so only the fixed order can give the expected list.
        for (auto it = c.order.rbegin(); it != c.order.rend(); ++it) board->CreateBubbleAt(it->first, it->second, 1, 0);
        board->CreateBubbleAt(9, -3, 1, 0);  // a bubble that is nobody's neighbour
        // The centre is created last, so it finds its six neighbours in one go. Its colour differs
        // from theirs, which shows that links depend on position and not on colour.
        Bubble* centre = board->CreateBubbleAt(c.centre.first, c.centre.second, 2, 0);
        EXPECT_EQ(Cells(centre->linkedBubbles), c.order);
        for (auto& n : centre->linkedBubbles) {
            // Back links are counted instead of just looked for, so a neighbour that linked the
            // centre twice fails too.
            int backLinks = 0;
            for (auto& r : n->linkedBubbles) backLinks += r.get() == centre;
            EXPECT_EQ(backLinks, 1);
        }
    }
}

// Here the centre exists first and each newcomer is appended to its links, giving (4,-2), (2,-1),
// (3,0). The fixed order would have put (4,-2) last.
TEST_F(BoardTest, NeighboursThatArriveLaterFollowInArrivalOrder) {
    BubbleBoard* board = MakeBoard(Rows(4));
    Bubble* centre = board->CreateBubbleAt(3, -1, 1, 0);
    board->CreateBubbleAt(4, -2, 1, 0);
    board->CreateBubbleAt(2, -1, 1, 0);
    board->CreateBubbleAt(3, 0, 1, 0);
    EXPECT_EQ(Cells(centre->linkedBubbles), (std::vector<std::pair<int, int>>{{4, -2}, {2, -1}, {3, 0}}));
}

// Five entries load per frame, so twelve take 5 + 5 + 2. The fourth step shows that nothing is
// added once the level is loaded.
TEST_F(BoardTest, TwelveEntriesLoadInThreeFrames) {
    BubbleBoard* board = MakeBoard(boardtest::Fixture("Twelve.xml"));
    std::vector<size_t> counts;
    for (int frame = 0; frame < 4; ++frame) {
        engine.Step();
        counts.push_back(board->_bubbleList.size());
        if (frame == 1) {
            EXPECT_FALSE(board->isDoneLoading());
        }
    }
    EXPECT_EQ(counts, (std::vector<size_t>{5, 10, 12, 12}));
    EXPECT_TRUE(board->isDoneLoading());

    // The special digit sets two separate states: 2 gives frost 2 without thunder, 3 gives thunder
    // alone, and 4 gives thunder together with frost 1.
    struct Cell {
        int x, y, id, special, frost;
        bool thunder;
    } cells[] = {
        {1, 0, 1, 0, 0, false}, {3, 0, 2, 2, 2, false},  {4, 0, 3, 4, 1, true},
        {5, 0, 21, 3, 0, true}, {6, -1, 6, 0, 0, false},
    };
    for (const Cell& c : cells) {
        Bubble* b = board->GetBubbleAtGrid(c.x, c.y, false);
        ASSERT_NE(b, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(b->ID, c.id);
        EXPECT_EQ(b->special, c.special);
        EXPECT_EQ(b->FrostedState, c.frost);
        EXPECT_EQ(b->isThundered, c.thunder);
    }
    EXPECT_EQ(board->GetBubbleAtGrid(7, 0, false), nullptr) << "cell 170 is empty";
    // counterID must equal the bubble's index in the list, across the frame boundaries of the load
    // as well.
    for (size_t k = 0; k < board->_bubbleList.size(); ++k) EXPECT_EQ(board->_bubbleList[k]->counterID, int(k));
}

// With a budget of zero the load stalls: no bubble appears, and the board must not report itself
// as done.
TEST_F(BoardTest, NoBubblesPerFrameLoadsNothing) {
    BubbleBoard* board = MakeBoard(boardtest::Fixture("Twelve.xml"));
    board->bubbleCreatePerFrame = 0;
    for (int i = 0; i < 3; ++i) engine.Step();
    EXPECT_TRUE(board->_bubbleList.empty());
    EXPECT_FALSE(board->isDoneLoading());
}

TEST_F(BoardTest, GridLookupCanPassOverTransparentAndCoinBubbles) {
    BubbleBoard* board = MakeBoard(Rows(2));
    Bubble* glass = board->CreateBubbleAt(2, 0, 19, 0);
    Bubble* coin = board->CreateBubbleAt(3, 0, 20, 0);
    EXPECT_EQ(board->GetBubbleAtGrid(2, 0, false), glass);
    EXPECT_EQ(board->GetBubbleAtGrid(3, 0, false), coin);
    EXPECT_EQ(board->GetBubbleAtGrid(2, 0, true), nullptr);
    EXPECT_EQ(board->GetBubbleAtGrid(3, 0, true), nullptr);
    // This bubble shares its cell with the glass one. A lookup that gave up at the glass bubble
    // would return null, so it has to go on to the next match.
    Bubble* later = board->CreateBubbleAt(2, 0, 4, 0);
    EXPECT_EQ(board->GetBubbleAtGrid(2, 0, true), later);
    glass->Deactive();  // a retired bubble with a stale cell is never found
    EXPECT_EQ(board->GetBubbleAtGrid(2, 0, false), later);
}

// The board holds 92 entries, one colour bubble followed by 91 of kind 13, which do not count as a
// colour. The colour bubble is thus just outside the window, and the choice falls back to 1.
TEST_F(BoardTest, RandomColourLooksAtTheLast91EntriesOnly) {
    BubbleBoard* board = MakeBoard(Rows(12));
    board->CreateBubbleAt(1, 0, 4, 0);
    for (int i = 0; i < 91; ++i) board->CreateBubbleAt(1 + i % 9, -1 - i / 9, 13, 0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(board->GetRandomColor(), 1);

    // One entry fewer at the end brings the colour bubble into the window.
    board->_bubbleList.pop_back();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(board->GetRandomColor(), 4);
}

TEST_F(BoardTest, RandomColourSkipsSpecialDigitsAndRetiredBubbles) {
    BubbleBoard* board = MakeBoard(Rows(2));
    board->CreateBubbleAt(1, 0, 5, 0);
    board->CreateBubbleAt(2, 0, 3, 1);  // frozen
    board->CreateBubbleAt(3, 0, 6, 3);  // thunder
    Bubble* gone = board->CreateBubbleAt(4, 0, 2, 0);
    gone->Deactive();
    // Only the plain 5 qualifies. The draw is repeated because a single one could miss a wrong
    // candidate by luck.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(board->GetRandomColor(), 5);
    board->_bubbleList.clear();
    EXPECT_EQ(board->GetRandomColor(), 1);
}

TEST_F(BoardTest, RandomColourPicksFromTheHalfNearestTheFront) {
    BubbleBoard* board = MakeBoard(Rows(2));
    for (int c = 1; c <= 4; ++c) board->CreateBubbleAt(c, 0, c, 0);
    // Walked from the back: 4, 3, 2, 1; the pick is one of the later half of that walk.
    std::set<int> seen;
    // Enough draws for both allowed colours to turn up, while 3 or 4 appearing even once would
    // fail the comparison.
    for (int i = 0; i < 200; ++i) seen.insert(board->GetRandomColor());
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(BoardTest, LinkSearchRecordsThePopWave) {
    BubbleBoard* board = MakeBoard(Rows(2));
    Bubble* a = board->CreateBubbleAt(1, 0, 3, 0);
    Bubble* b = board->CreateBubbleAt(2, 0, 3, 0);
    Bubble* c = board->CreateBubbleAt(3, 0, 3, 0);

    // The start is not added by itself, but it is reached back through its neighbour.
    a->rootDelay = a;
    // A stale count that the search must overwrite when it comes back to the start through b.
    // Counts are steps from the wave root: a 0, b 1, c 2.
    a->dieDelayCount = 7;
    for (bool anyKind : {false, true}) {
        IBubbleBoard::BubbleList found;
        board->GetConnectedBubble(a, found, -1, anyKind);
        EXPECT_EQ(Cells(found), (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}, {3, 0}}));
        EXPECT_EQ(b->dieDelayCount, 1);
        EXPECT_EQ(c->dieDelayCount, 2);
        EXPECT_EQ(a->dieDelayCount, 0);
        EXPECT_EQ(b->rootDelay.get(), a);
        EXPECT_EQ(c->rootDelay.get(), a);
    }

    // ... unless the caller put it first.
    a->dieDelayCount = 7;
    // The start is already in the list, so it is neither added again nor given a new count, and
    // the 7 survives.
    IBubbleBoard::BubbleList withStart{a};
    board->GetConnectedBubble(a, withStart, -1, true);
    EXPECT_EQ(Cells(withStart), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(a->dieDelayCount, 7);

    // Without a wave root each bubble starts its own.
    a->rootDelay.reset();
    b->rootDelay.reset();
    IBubbleBoard::BubbleList fresh;
    // The limit of 1 keeps the search to direct links; -1 lets it run on without one.
    board->GetConnectedBubble(a, fresh, 1, true);
    EXPECT_EQ(b->rootDelay.get(), b);
    EXPECT_EQ(b->dieDelayCount, 0);
}

TEST_F(BoardTest, LinkSearchByCodeStopsAtFrozenBubbles) {
    BubbleBoard* board = MakeBoard(Rows(2));
    Bubble* start = board->CreateBubbleAt(3, 0, 2, 0);
    board->CreateBubbleAt(2, 0, 2, 1);  // frozen colour 2
    board->CreateBubbleAt(1, 0, 2, 0);  // only reachable through the frozen one
    board->CreateBubbleAt(4, 0, 5, 0);
    board->CreateBubbleAt(3, -1, 13, 0);
    IBubbleBoard::BubbleList same;
    // The frozen bubble has the same colour but does not match, so the search neither takes it nor
    // passes through it to (1,0). With no match there is also no way back to the start, and the
    // list stays empty.
    board->GetConnectedBubble(start, same, -1, false);
    EXPECT_TRUE(same.empty());

    IBubbleBoard::BubbleList around;
    // Any kind is accepted here, frozen ones included, but one step does not reach (1,0) behind
    // the frozen bubble.
    board->GetConnectedBubble(start, around, 1, true);
    EXPECT_EQ(Cells(around), Cells(start->linkedBubbles));
    EXPECT_EQ(Cells(around), (std::vector<std::pair<int, int>>{{2, 0}, {4, 0}, {3, -1}}));
}

// The board's y is the larger of TopLimit and (rows - 1) × R + BotLimit. Seven rows give 2.62 and
// stay at 3.0, eight give 3.09 and rise above it. The camera follows at 5 above the board and
// keeps its own x and z.
TEST_F(BoardTest, BoardAndCameraArePlacedForTheLevel) {
    auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    cam->gameObject()->SetTag("MainCamera");
    cam->transform()->SetPosition({0.3f, 0, -10});
    IBubbleBoard::Field.LeftWall = -2.2f;
    IBubbleBoard::Field.TopLimit = 3.0f;
    IBubbleBoard::Field.BotLimit = -0.2f;
    const float R = Bubble::BUBBLE_RADIUS;
    struct Case {
        int rows;
        float boardY;
    } cases[] = {{30, 29 * R - 0.2f}, {2, 3.0f}, {7, 3.0f}, {8, 7 * R - 0.2f}};
    for (const Case& c : cases) {
        boardtest::UseFixtureLevel("Twelve.xml");
        // Must come after UseFixtureLevel, which resets the global data and stores the fixture
        // anew, and before InitBubbleBoard, which takes the row count from it.
        GlobalData::PreloadedMapData[boardtest::kFixtureLevel].MapSizeY = c.rows;
        BubbleBoard* board = MakeBoard();
        board->InitBubbleBoard();
        Vector3 p = board->transform()->position();
        EXPECT_FLOAT_EQ(p.x, -2.2f - 0.05f - R / 2) << c.rows << " rows";
        EXPECT_FLOAT_EQ(p.y, c.boardY) << c.rows << " rows";
        Vector3 camera = cam->transform()->position();
        EXPECT_FLOAT_EQ(camera.y, c.boardY + 3.0f + 2.0f);
        EXPECT_FLOAT_EQ(camera.x, 0.3f);
        EXPECT_FLOAT_EQ(camera.z, -10);
        EXPECT_EQ(board->currentLoadState, 0);
        EXPECT_FALSE(board->isDoneLoading());
    }
}

TEST_F(BoardTest, ALevelMissingFromTheCatalogueGivesAnEmptyLoadedBoard) {
    GlobalData::ResetForTests();
    GlobalData::DataLoaded = true;
    GlobalData::SetCurrentLevel(555);
    // The capture has to exist before InitBubbleBoard, because the missing level is reported
    // during that call.
    engine::LogCapture log;
    BubbleBoard* board = MakeBoard();
    board->InitBubbleBoard();
    EXPECT_TRUE(log.contains("levels/Level555"));
    engine.Step();
    // A missing level must still finish loading, with levelMissing telling it apart from a level
    // that loaded normally.
    EXPECT_TRUE(board->isDoneLoading());
    EXPECT_TRUE(board->_bubbleList.empty());
    EXPECT_TRUE(board->levelMissing);
}
