// The launcher: making, loading, swapping and recolouring its two bubbles, the shot, the shot delay,
// the budget, and the flight between the walls.
#include <gtest/gtest.h>

#include <cmath>

#include "ControllerAccess.h"
#include "board/BoardTestSupport.h"

using boardtest::GameSceneTest;
using engine::Vector3;

namespace {

// Steps a real scene frame by frame and checks the launcher from outside: where its two bubbles
// stand, their scale and colour, the shots left and the list of shots in flight. A shot takes the
// loaded bubble, the waiting one moves up, and a new one is made while the budget lasts. Shooting
// needs a loaded bubble at rest and a shot delay that has run out, so tests wait for these or
// clear the delay through ControllerAccess. Positions are compared in x and y with a small
// tolerance; z is left out.
void ExpectAt(Bubble* b, Vector3 p, const char* what) {
    Vector3 at = b->transform()->position();
    EXPECT_NEAR(at.x, p.x, 1e-5f) << what;
    EXPECT_NEAR(at.y, p.y, 1e-5f) << what;
}

}  // namespace

TEST_F(GameSceneTest, TheLauncherMakesAWaitingBubbleAndLoadsIt) {
    Open("TwoColours.xml");
    ASSERT_TRUE(StepUntil([&] { return gc->gameStarted(); }));
    engine.Step();
    ASSERT_TRUE(gc->waitingBubble());
    // The raw pointer is kept to show below that this very bubble is loaded later, not a copy or a
    // new one.
    Bubble* first = gc->waitingBubble().get();
    EXPECT_EQ(first->gameObject()->tag(), "flyingbubble");
    EXPECT_TRUE(first->ID == 1 || first->ID == 2) << "a colour from the board";
    // A waiting bubble is 0.06 smaller than a loaded one; it grows to the full scale over the
    // frames after it is loaded.
    const float small = Bubble::BUBBLE_SCALE - 0.06f;
    EXPECT_EQ(first->transform()->localScale(), Vector3(small, small, 1));
    EXPECT_EQ(gc->gameManager()->RemainBubbleShoot, 9) << "charged when made";

    PlayReady();
    Bubble* loaded = gc->loadedBubble().get();
    Bubble* waiting = gc->waitingBubble().get();
    EXPECT_EQ(loaded, first);
    ExpectAt(loaded, gc->sceneParts().LoadedPosition->position(), "loaded");
    ExpectAt(waiting, gc->sceneParts().WaitingPosition->position(), "waiting");
    for (int i = 0; i < 20; ++i) engine.Step();
    EXPECT_NEAR(loaded->transform()->localScale().x, Bubble::BUBBLE_SCALE, 1e-5f);
    EXPECT_EQ(waiting->transform()->localScale(), Vector3(small, small, 1));
    EXPECT_EQ(waiting->ShowingPart->transform().localScale(), Vector3::one());
    // The second bubble was charged when made as well, 9 to 8. The label adds the two bubbles in
    // the launcher back, 8 + 2 = 10.
    EXPECT_EQ(gc->gameManager()->RemainBubbleShoot, 8);
    EXPECT_EQ(gc->sceneParts()._shootArrow->currentID, loaded->ID);
    EXPECT_EQ(gc->sceneParts().txtRemain->text, "10") << "shots left count the two in the launcher";
}

TEST_F(GameSceneTest, ANewWaitingBubbleRisesIntoPlace) {
    Open("TwoColours.xml");
    PlayReady();
    // Clears the delay so that the shot below is not refused.
    ControllerAccess::Play(*gc).shootDelay = 0;
    Bubble* old = gc->waitingBubble().get();
    gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + Vector3(0, 1, 0));
    engine.Step();  // the waiting bubble is loaded, a new one made below its place
    ASSERT_EQ(gc->loadedBubble().get(), old);
    Bubble* fresh = gc->waitingBubble().get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_LT(fresh->transform()->position().y, gc->sceneParts().WaitingPosition->position().y);
    for (int i = 0; i < 20; ++i) engine.Step();
    ExpectAt(fresh, gc->sceneParts().WaitingPosition->position(), "after 0.25 s");
}

// The controller exchanges its two references as soon as the routine starts, before a frame has
// passed; the bubbles then travel to their new places over the following frames.
TEST_F(GameSceneTest, SwappingExchangesTheBubblesAndKeepsTheirScales) {
    Open("TwoColours.xml");
    PlayReady();
    for (int i = 0; i < 20; ++i) engine.Step();
    Bubble* loaded = gc->loadedBubble().get();
    Bubble* waiting = gc->waitingBubble().get();
    Vector3 loadedScale = loaded->transform()->localScale(), waitingScale = waiting->transform()->localScale();
    // The two colours must differ, or the check on the dots' colour would pass even if the swap
    // never updated it.
    waiting->SetBubbleColor(loaded->ID == 1 ? 2 : 1, 0, 0);

    // The flag is raised by the caller before the routine starts, and the routine lowers it when
    // the bubbles have arrived.
    ControllerAccess::Play(*gc).bubbleSwapping = true;
    gc->StartRoutine(gc->SwappingBubble());
    EXPECT_EQ(gc->loadedBubble().get(), waiting);
    EXPECT_EQ(gc->waitingBubble().get(), loaded);
    EXPECT_EQ(gc->sceneParts()._shootArrow->currentID, waiting->ID);
    EXPECT_TRUE(gc->bubbleSwapping());
    for (int i = 0; i < 13; ++i) engine.Step();
    EXPECT_FALSE(gc->bubbleSwapping());
    ExpectAt(waiting, gc->sceneParts().LoadedPosition->position(), "now loaded");
    ExpectAt(loaded, gc->sceneParts().WaitingPosition->position(), "now waiting");
    EXPECT_EQ(waiting->transform()->localScale(), waitingScale);
    EXPECT_EQ(loaded->transform()->localScale(), loadedScale);
}

// The board holds colours 1 and 2. Each launcher bubble is judged on its own: with 27 and 4 loaded
// and waiting, the rainbow stays and the 4 becomes 1 or 2.
TEST_F(GameSceneTest, LauncherColoursFollowTheBoard) {
    Open("TwoColours.xml");
    PlayReady();
    struct Case {
        int loaded, waiting;
        bool loadedKept, waitingKept;
    } cases[] = {
        {5, 6, false, false},  // neither colour is on the board
        {1, 2, true, true},
        {26, 27, true, true},  // bomb and rainbow keep their kind
        {27, 4, true, false},
    };
    for (const Case& c : cases) {
        gc->loadedBubble()->SetBubbleColor(c.loaded, 0, 0);
        gc->waitingBubble()->SetBubbleColor(c.waiting, 0, 0);
        // Raising the flag asks for a recolouring; the next frame carries it out and lowers the
        // flag again.
        ControllerAccess::Play(*gc).needUpdateBullet = true;
        engine.Step();
        EXPECT_FALSE(gc->needUpdateBullet());
        int l = gc->loadedBubble()->ID, w = gc->waitingBubble()->ID;
        if (c.loadedKept) {
            EXPECT_EQ(l, c.loaded);
        } else {
            EXPECT_TRUE(l == 1 || l == 2) << "loaded became " << l;
        }
        if (c.waitingKept) {
            EXPECT_EQ(w, c.waiting);
        } else {
            EXPECT_TRUE(w == 1 || w == 2) << "waiting became " << w;
        }
        // The dots must follow the loaded bubble even when its colour was just replaced.
        EXPECT_EQ(gc->sceneParts()._shootArrow->currentID, l);
    }
}

// The flag is lowered only when the work could be done in full, so a request made too early is not
// lost but tried again.
TEST_F(GameSceneTest, RecolouringWaitsForABoardAndALoadedBubble) {
    Open("TwoColours.xml");
    PlayReady();
    gc->waitingBubble()->SetBubbleColor(6, 0, 0);
    Bubble* loaded = gc->loadedBubble().get();
    // This lets go of the launcher's hold on the bubble; the raw pointer puts the same bubble back
    // further down.
    ControllerAccess::Play(*gc)._loadedBubble.reset();
    ControllerAccess::Play(*gc).needUpdateBullet = true;
    gc->UpdateBulletBubbles();
    EXPECT_TRUE(gc->needUpdateBullet()) << "no loaded bubble: the flag stays";
    EXPECT_NE(gc->waitingBubble()->ID, 6) << "but the waiting bubble is brought up to date";

    ControllerAccess::Play(*gc)._loadedBubble = loaded;
    // Colour 6 is not on the board, so finding it unchanged afterwards proves that nothing was
    // recoloured.
    loaded->SetBubbleColor(6, 0, 0);
    // The board's list is set aside and put back at the end, so the scene is left as it was found.
    IBubbleBoard::BubbleList kept = board()->_bubbleList;
    board()->_bubbleList.clear();
    gc->UpdateBulletBubbles();
    EXPECT_TRUE(gc->needUpdateBullet()) << "an empty board: the flag stays";
    EXPECT_EQ(loaded->ID, 6);
    board()->_bubbleList = kept;
}

TEST_F(GameSceneTest, AShotBouncesOffBothWallsHalfARadiusInside) {
    Open("TwoColours.xml");
    PlayReady();
    Bubble* shot = gc->loadedBubble().get();
    Vector3 from = gc->sceneParts().LoadedPosition->position();
    // The aim is almost level, so the shot crosses the field several times while gaining little
    // height.
    gc->StartRoutine(gc->ThrowBubble(from + Vector3(-1.0f, 0.12f, 0)));
    ASSERT_EQ(gc->ShotsInFlight().size(), 1u);
    EXPECT_FALSE(gc->loadedBubble());
    EXPECT_TRUE(shot->isMoving);
    const float div = float(gc->sceneParts()._FlyingSpeedDiv);
    engine::Vector2 v = shot->velocity;
    // Velocity is a distance per frame, and its length is 1 / _FlyingSpeedDiv whatever the
    // distance to the aimed point.
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 1.0f / div, 1e-5f);
    EXPECT_LT(v.x, 0.0f);

    const float h = Bubble::BUBBLE_RADIUS * 0.5f;
    const float left = IBubbleBoard::Field.LeftWall + h, right = IBubbleBoard::Field.RightWall - h;
    int leftHits = 0, rightHits = 0;
    float lastY = shot->transform()->position().y;
    for (int frame = 0; frame < 200; ++frame) {
        engine.Step();
        Vector3 p = shot->transform()->position();
        ASSERT_GE(p.x, left) << "frame " << frame;
        ASSERT_LE(p.x, right) << "frame " << frame;
        // The exact comparison works because a bouncing shot is set precisely on the limit. In
        // that same frame its horizontal velocity must already point back into the field.
        if (p.x == left) {
            ++leftHits;
            EXPECT_GT(shot->velocity.x, 0.0f);
        }
        if (p.x == right) {
            ++rightHits;
            EXPECT_LT(shot->velocity.x, 0.0f);
        }
        // A bounce turns only the sign of x; the climb per frame and the horizontal speed stay as
        // they were at the throw.
        EXPECT_NEAR(p.y - lastY, v.y, 1e-5f) << "the vertical step never changes";
        lastY = p.y;
        EXPECT_NEAR(std::fabs(shot->velocity.x), std::fabs(v.x), 1e-7f);
    }
    EXPECT_GE(leftHits, 2);
    EXPECT_GE(rightHits, 2);
}

TEST_F(GameSceneTest, AReleaseWithinTheShotDelayThrowsNothing) {
    Open("TwoColours.xml");
    PlayReady();
    Vector3 up = gc->sceneParts().LoadedPosition->position() + Vector3(0.2f, 1, 0);
    gc->StartRoutine(gc->ThrowBubble(up));
    ASSERT_EQ(gc->ShotsInFlight().size(), 1u);
    // Waits until the next bubble is at rest, so that the delay is the one thing left that can
    // refuse the second throw.
    ASSERT_TRUE(StepUntil([&] { return gc->loadedBubble() && !gc->loadedBubble()->isMoving; }));
    ASSERT_GT(gc->shootDelay(), 0.0f) << "the next bubble is at rest before the delay is over";
    Bubble* loaded = gc->loadedBubble().get();

    gc->StartRoutine(gc->ThrowBubble(up));
    EXPECT_EQ(gc->ShotsInFlight().size(), 1u);
    EXPECT_EQ(gc->loadedBubble().get(), loaded);
    EXPECT_FALSE(loaded->isMoving);

    // The same throw goes through once the delay has run out, which shows that nothing else was
    // holding it back.
    ASSERT_TRUE(StepUntil([&] { return gc->shootDelay() <= 0; }));
    gc->StartRoutine(gc->ThrowBubble(up));
    EXPECT_EQ(gc->ShotsInFlight().size(), 2u);
}

TEST_F(GameSceneTest, ABubbleStillMovingIntoPlaceCannotBeShot) {
    Open("TwoColours.xml");
    PlayReady();
    ControllerAccess::Play(*gc).shootDelay = 0;
    gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + Vector3(0, 1, 0));
    engine.Step();
    ASSERT_TRUE(gc->loadedBubble() && gc->loadedBubble()->isMoving);
    // The first shot started the delay again. Clearing it leaves the bubble's movement as the only
    // reason for a refusal.
    ControllerAccess::Play(*gc).shootDelay = 0;
    gc->ShootBubble(gc->sceneParts().LoadedPosition->position() + Vector3(0, 1, 0));
    EXPECT_EQ(gc->ShotsInFlight().size(), 1u);
}

TEST_F(GameSceneTest, AnEmptyBudgetMakesNoNewWaitingBubble) {
    Open("TwoColours.xml");
    PlayReady();
    // Both launcher bubbles were charged when made, so two shots remain possible with the budget
    // at 0, and the budget must not drop below that.
    ControllerAccess::Play(*gc).gameManager->RemainBubbleShoot = 0;
    Vector3 up = gc->sceneParts().LoadedPosition->position() + Vector3(0, 1, 0);
    Bubble* first = gc->loadedBubble().get();
    gc->ShootBubble(up);
    ASSERT_TRUE(
        StepUntil([&] { return gc->loadedBubble() && !gc->loadedBubble()->isMoving && gc->shootDelay() <= 0; }));
    EXPECT_FALSE(gc->waitingBubble()) << "the waiting bubble was loaded and none replaced it";
    Bubble* second = gc->loadedBubble().get();
    gc->ShootBubble(up);
    for (int i = 0; i < 30; ++i) engine.Step();
    EXPECT_FALSE(gc->loadedBubble());
    EXPECT_FALSE(gc->waitingBubble());
    EXPECT_EQ(gc->gameManager()->RemainBubbleShoot, 0);
    // Both left the launcher; the first may have reached the board already.
    for (Bubble* shot : {first, second}) EXPECT_TRUE(shot->isMoving || shot->gameObject()->tag() == "bubble");
}

TEST_F(GameSceneTest, AShotLeavingAtTheBottomLeavesTheFlightList) {
    Open("TwoColours.xml");
    PlayReady();
    Vector3 from = gc->sceneParts().LoadedPosition->position();
    ControllerAccess::Play(*gc).shootDelay = 0;
    gc->ShootBubble(from + Vector3(0.3f, 1, 0));
    // New shots are added at the end of the flight list, so back() is the one just fired.
    Bubble* up = gc->ShotsInFlight().back().get();
    ASSERT_TRUE(StepUntil([&] { return gc->loadedBubble() && !gc->loadedBubble()->isMoving; }));
    ControllerAccess::Play(*gc).shootDelay = 0;
    // Aims almost straight down, so this shot leaves through the open bottom and not towards the
    // board.
    gc->ShootBubble(from + Vector3(0.01f, -1, 0));
    Bubble* down = gc->ShotsInFlight().back().get();
    ASSERT_EQ(gc->ShotsInFlight().size(), 2u);
    Vector3 upBefore = up->transform()->position();
    // Removing one shot while another is in flight must take the right entry: the one left has to
    // be the upward shot.
    ASSERT_TRUE(StepUntil([&] { return gc->ShotsInFlight().size() == 1; }, 120));
    EXPECT_EQ(gc->ShotsInFlight().front().get(), up);
    EXPECT_LT(down->transform()->position().y, IBubbleBoard::Field.BotWall + Bubble::BUBBLE_RADIUS * 0.5f);
    EXPECT_GT(up->transform()->position().y, upBefore.y) << "the other shot went on flying";
}
