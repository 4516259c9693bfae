// Bubble entity: unlinking, thawing layer by layer, and retirement to the pool.
#include <gtest/gtest.h>

#include "board/BoardTestSupport.h"

using boardtest::BoardTest;

namespace {

// Stores the link in both lists because the tests check the two directions separately: a pop cuts
// the neighbour's entry while the popping bubble keeps its own. There is no duplicate check, so
// linking a pair twice would store two entries per side.
void Link(Bubble* a, Bubble* b) {
    a->linkedBubbles.push_back(b);
    b->linkedBubbles.push_back(a);
}

// One-way test by object identity: Links(a, b) says nothing about whether b still lists a.
bool Links(const Bubble* from, const Bubble* to) {
    for (auto& r : from->linkedBubbles)
        if (r.get() == to) return true;
    return false;
}

// Turns an empty accessory reference into "none", so that a table row can state a missing overlay
// as plain text.
std::string AccessoryName(Bubble* b) {
    return b->AccessoryPart ? b->AccessoryPart->name() : "none";
}

}  // namespace

TEST_F(BoardTest, AFrozenBubbleTakesTheColourOfWhatThawsItLayerByLayer) {
    auto* fx = engine::GameObject::Create("Effects")->AddComponent<EffectController>();
    fx->iceBreak = GameSceneTemplates::Get().iceBreak;

    Bubble* frozen = MakeBubble(2, 2);
    Bubble* five = MakeBubble(5);
    Bubble* three = MakeBubble(3);
    Link(frozen, five);
    Link(frozen, three);

    five->DisconnectBubble(true);
    EXPECT_FALSE(Links(frozen, five));
    EXPECT_TRUE(Links(five, frozen)) << "the popping bubble keeps its own list";
    EXPECT_EQ(frozen->ID, 5);
    EXPECT_EQ(frozen->FrostedState, 1);
    EXPECT_EQ(AccessoryName(frozen), "Frost1");
    EXPECT_EQ(frozen->AccessoryPart->transform().parent(), frozen->transform());
    EXPECT_EQ(EffectsPool().SpawnedCount(), 7) << "three bubbles, their three looks and one ice break";

    three->DisconnectBubble(true);
    EXPECT_EQ(frozen->ID, 3);
    EXPECT_EQ(frozen->FrostedState, 0);
    EXPECT_EQ(AccessoryName(frozen), "none");
    EXPECT_EQ(frozen->ShowingPart->transform().childCount(), 0);

    // The ice breaks go back to the pool a second later.
    for (int i = 0; i < 62; ++i) engine.Step();
    int spawnedBreaks = 0;
    for (auto& o : engine.objects())
        if (o->alive() && o->name() == "IceBreak" && EffectsPool().IsSpawned(o.get())) ++spawnedBreaks;
    EXPECT_EQ(spawnedBreaks, 0);
}

TEST_F(BoardTest, ThawRules) {
    struct Case {
        const char* what;
        // The digit sets the starting layers: 1 or 2 for plain frost, 4 for one layer over a
        // thunder mark. The popper's kind code decides whether a layer goes and whether a colour
        // is passed on.
        int frozenId, frozenDigit, popperId;
        // Handed to DisconnectBubble: true for a pop, false for a fall. The last row uses a colour
        // code that would thaw if popped, so the flag alone makes the difference.
        bool killed;
        int id, frost;
        bool thunder;
        const char* accessory;
    } cases[] = {
        {"a dragon thaws but gives no colour", 2, 2, 21, true, 2, 1, false, "Frost1"},
        {"frozen thunder keeps its colour", 4, 4, 1, true, 4, 0, true, "none"},
        {"a transparent pop thaws nothing", 2, 1, 19, true, 2, 1, false, "Frost1"},
        {"a coin pop thaws nothing", 2, 1, 20, true, 2, 1, false, "Frost1"},
        {"a falling bubble thaws nothing", 2, 1, 5, false, 2, 1, false, "Frost1"},
    };
    for (const Case& c : cases) {
        Bubble* frozen = MakeBubble(c.frozenId, c.frozenDigit);
        Bubble* popper = MakeBubble(c.popperId);
        Link(frozen, popper);
        popper->DisconnectBubble(c.killed);
        // The link is cut in every row, including those where nothing thaws.
        EXPECT_FALSE(Links(frozen, popper)) << c.what;
        EXPECT_EQ(frozen->ID, c.id) << c.what;
        EXPECT_EQ(frozen->FrostedState, c.frost) << c.what;
        EXPECT_EQ(frozen->isThundered, c.thunder) << c.what;
        EXPECT_EQ(AccessoryName(frozen), c.accessory) << c.what;
    }
}

// The table above checks the flag; this checks what is drawn. Digit 4 gives the look two children,
// mark and coat, and the thaw must take away the coat alone.
TEST_F(BoardTest, FrozenThunderKeepsItsThunderMarkWhenThawed) {
    Bubble* frozen = MakeBubble(4, 4);
    Bubble* popper = MakeBubble(1);
    Link(frozen, popper);
    popper->DisconnectBubble(true);
    ASSERT_TRUE(frozen->ShowingPart);
    ASSERT_EQ(frozen->ShowingPart->transform().childCount(), 2);  // the frost coat leaves at the end of the frame
    engine.Step();
    ASSERT_EQ(frozen->ShowingPart->transform().childCount(), 1);
    EXPECT_EQ(frozen->ShowingPart->transform().GetChild(0)->gameObject()->name(), "ThunderMark");
}

// With no layer left the offered colour is ignored and the frost count stays at 0.
TEST_F(BoardTest, DefrostWithoutFrostDoesNothing) {
    Bubble* b = MakeBubble(3);
    b->Defrost(5);
    EXPECT_EQ(b->ID, 3);
    EXPECT_EQ(b->FrostedState, 0);
    b->DisconnectBubble(true);  // no links: nothing to do
    EXPECT_EQ(b->ID, 3);
}

TEST_F(BoardTest, DeactiveResetsWhatItMustAndKeepsWhatItMust) {
    Bubble* b = MakeBubble(6, 4);
    Bubble* n = MakeBubble(1);
    Link(b, n);
    b->_positionX = 4;
    b->_positionY = -2;
    b->counterID = 9;
    b->dieDelayCount = 3;
    b->rootDelay = n;
    b->touchedBubble = n;
    b->KillID = 2;
    b->markedToKill = b->isMoving = b->falling = b->animStarted = true;
    b->velocity = {0.1f, 0.2f};
    int calls = 0;
    b->MotionDelegate([&calls](engine::Vector3, Bubble*) { return ++calls; });
    engine.Step();  // Start: the bubble knows its controller and queue
    auto* queue = b->movingQueue.get();
    engine::GameObject* part = b->ShowingPart.get();
    engine::Ref<engine::GameObject> coat = b->AccessoryPart;

    b->Deactive();

    EXPECT_EQ(b->_positionX, -1);
    EXPECT_EQ(b->_positionY, -1);
    EXPECT_EQ(b->ID, 0);
    EXPECT_EQ(b->special, 0);
    EXPECT_EQ(b->counterID, 0);
    EXPECT_EQ(b->dieDelayCount, 0);
    EXPECT_EQ(b->KillID, 0);
    EXPECT_EQ(b->FrostedState, 0);
    EXPECT_FALSE(b->isThundered || b->markedToKill || b->isMoving || b->falling || b->animStarted);
    EXPECT_FALSE(b->rootDelay || b->touchedBubble || b->ShowingPart || b->AccessoryPart || b->MovingEffect);
    EXPECT_TRUE(b->linkedBubbles.empty());
    EXPECT_FALSE(coat);

    EXPECT_EQ(b->velocity, engine::Vector2(0.1f, 0.2f));
    ASSERT_TRUE(b->motionDelegate);
    b->motionDelegate({}, b);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(b->movingQueue.get(), queue);
    EXPECT_NE(queue, nullptr);

    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_FALSE(EffectsPool().IsSpawned(b->gameObject()));
    EXPECT_FALSE(EffectsPool().IsSpawned(part));
}

namespace {

// Frost and thunder overlays still alive anywhere under a bubble object (under it or its look).
int Overlays(const engine::Transform& t) {
    // Recursive, because a coat may hang from the look or directly from the bubble.
    int n = 0;
    for (engine::Transform* c : t.children()) {
        const engine::GameObject* o = c->gameObject();
        // A destroyed object stays in the child list until the frame ends, so it is skipped
        // together with its subtree.
        if (!o->alive()) continue;
        if (o->name() == "Frost1" || o->name() == "Frost2" || o->name() == "ThunderMark") ++n;
        n += Overlays(*c);
    }
    return n;
}

}  // namespace

// A bubble frozen twice that thaws once by a neighbour without a colour keeps its special digit,
// so a spreading bubble repaints it frozen twice again. Its coat must be replaced, not doubled,
// and none of it may go back to the pool with the bubble.
TEST_F(BoardTest, ARepaintedFrozenBubbleWearsOneCoatAndLeavesNoneInThePool) {
    // In each round the pop takes frost from 2 to 1 while the digit stays 2. The spreader, code 9,
    // then paints colour 3 (9 - 6), and the digit sets frost back to 2.
    const struct {
        const char* what;
        int thawedBy;
    } cases[] = {{"a bomb", 26}, {"a monster", 15}, {"a spreading bubble", 8}, {"a dragon", 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BubbleBoard* board = MakeBoard();
        board->didFinishLoading = true;
        Bubble* frozen = board->CreateBubbleAt(4, 0, 2, 2);
        Bubble* popper = board->CreateBubbleAt(5, 0, c.thawedBy, 0);
        Bubble* spreader = board->CreateBubbleAt(3, 0, 9, 0);

        popper->DisconnectBubble(true);
        ASSERT_EQ(frozen->FrostedState, 1);
        board->ActiveSpreadingEffect(spreader);
        engine.Step();  // destroyed parts leave at the end of the frame
        EXPECT_EQ(frozen->ID, 3);
        EXPECT_EQ(frozen->FrostedState, 2);
        EXPECT_EQ(Overlays(*frozen->transform()), 1);
        EXPECT_EQ(AccessoryName(frozen), "Frost2");

        // The frozen bubble goes back first; the check below relies on the pool handing out this
        // very object next.
        frozen->Deactive();
        popper->Deactive();
        spreader->Deactive();
        engine.Step();
        EXPECT_EQ(Overlays(*frozen->transform()), 0) << "back in the pool bare";
        // The next bubble of that template from the pool, a launcher bubble say, is this object.
        Bubble* next = MakeBubble(1);
        ASSERT_EQ(next, frozen);
        EXPECT_EQ(Overlays(*next->transform()), 0);
        EXPECT_FALSE(next->AccessoryPart);
        next->Deactive();
        engine::GameObject::Destroy(board->gameObject());
        engine.Step();
    }
}

// Whoever puts a bubble back (the bubble itself, the pool's delayed despawn, a caller going
// straight to the pool), its next use starts clean.
TEST_F(BoardTest, ABubblePutBackByAnyPathComesBackClean) {
    struct Path {
        const char* name;
        void (*despawn)(Bubble*);
        int steps;
    };
    const Path paths[] = {
        {"Deactive", [](Bubble* b) { b->Deactive(); }, 0},
        {"the pool", [](Bubble* b) { EffectsPool().Despawn(b->gameObject()); }, 0},
        {"the pool, later", [](Bubble* b) { EffectsPool().Despawn(b->gameObject(), 0.1f); }, 20},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        Bubble* b = MakeBubble(3, 1);
        b->_positionX = 5;
        b->dieDelayCount = 2;
        engine::Ref<engine::GameObject> coat = b->AccessoryPart;
        ASSERT_TRUE(coat);
        path.despawn(b);
        for (int i = 0; i < path.steps; ++i) engine.Step();
        EXPECT_FALSE(EffectsPool().IsSpawned(b->gameObject()));
        EXPECT_EQ(b->_positionX, -1);
        EXPECT_EQ(b->ID, 0);
        EXPECT_EQ(b->dieDelayCount, 0);
        EXPECT_FALSE(b->ShowingPart);
        EXPECT_FALSE(coat) << "the frost coat goes with the use";
    }
}
