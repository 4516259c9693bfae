// Aiming: pressing, dragging and releasing with the mouse and fingers, the aiming and swap areas,
// what cancels a shot, and the arrow's dots: the main line, the mirrored line at a wall, colours.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ControllerAccess.h"
#include "board/BoardTestSupport.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "game/core/Registered.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/PowerUpController.h"

using boardtest::GameSceneTest;
using engine::Vector2;
using engine::Vector3;

namespace {

// Drives the game through the fake platform's pointer. Down, Move and Up take world positions and
// step one frame, so a check after them sees that event handled.
class AimingTest : public GameSceneTest {
protected:
    // The platform takes pointer positions in screen coordinates, while the tests think in world
    // positions around the launcher.
    Vector2 Screen(Vector3 world) {
        Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Vector3 Launcher() { return gc->sceneParts().LoadedPosition->position(); }
    // A point above the launcher at the given angle, in the aiming area.
    Vector3 Towards(float degrees, float distance = 2.0f) {
        // Angles run anticlockwise from the right, with 90 straight up: 60 degrees at distance 2
        // lies about 1.0 to the right and 1.73 above the launcher.
        float a = degrees * engine::kDeg2Rad;
        return Launcher() + Vector3(std::cos(a), std::sin(a), 0) * distance;
    }
    void Down(Vector3 w) {
        platform().MouseDown(Screen(w));
        engine.Step();
    }
    void Move(Vector3 w) {
        platform().MouseMove(Screen(w));
        engine.Step();
    }
    void Up(Vector3 w) {
        // The pointer moves before the button goes up, so the release counts at this position even
        // when the press was elsewhere. Both events fall in the same frame.
        platform().MouseMove(Screen(w));
        platform().MouseUp(Screen(w));
        engine.Step();
    }
    // Looked up on each call, since a test that opens the scene again gets another arrow.
    ArrowController* arrow() { return gc->sceneParts()._shootArrow.get(); }
    bool DotsShown() { return arrow()->partsContainer->activeSelf(); }
    float ArrowAngle() { return arrow()->transform()->eulerZ(); }
    void ExpectAngle(float expected, const char* what) {
        // The remainder folds the difference into -180 to 180, so an expected -17.4 matches a
        // reported 342.6.
        EXPECT_NEAR(std::remainder(ArrowAngle() - expected, 360.0f), 0.0f, 0.05f) << what;
    }
    // Beside the launcher, below the aiming area and away from the swap area.
    Vector3 Outside() { return Launcher() + Vector3(1.6f, -0.5f, 0); }
    Vector3 InSwapArea() { return gc->sceneParts().WaitingPosition->position(); }

    // Gives the indexes of the enabled dots. It looks at each renderer's own flag and not at the
    // container, so check separately whether the container is active.
    static std::set<int> Visible(const std::vector<engine::Ref<engine::SpriteRenderer>>& dots) {
        std::set<int> shown;
        for (size_t i = 0; i < dots.size(); ++i)
            if (dots[i]->enabled) shown.insert(int(i));
        return shown;
    }
};

}  // namespace

TEST_F(AimingTest, APressAimsTheArrowAndAReleaseInsideThrows) {
    Open("TwoColours.xml");
    PlayReady();
    // The delay between shots has to run out first, or the release below would not throw.
    ASSERT_TRUE(StepUntil([&] { return gc->shootDelay() <= 0; }));
    // Kept before the throw, because the controller loads another bubble afterwards and the shot
    // is compared with this one.
    Bubble* loaded = gc->loadedBubble().get();
    EXPECT_FALSE(DotsShown());

    Down(Towards(60));
    EXPECT_TRUE(gc->usingArrow());
    EXPECT_TRUE(gc->displayingArrow());
    EXPECT_TRUE(DotsShown());
    ExpectAngle(60, "towards the press");
    Move(Towards(120));
    ExpectAngle(120, "follows the drag");
    EXPECT_TRUE(DotsShown());

    Up(Towards(120));
    ASSERT_EQ(gc->ShotsInFlight().size(), 1u);
    EXPECT_EQ(gc->ShotsInFlight()[0].get(), loaded);
    // The cosine of 120 degrees is -0.5, so the shot must fly to the left.
    EXPECT_LT(loaded->velocity.x, 0.0f);
    EXPECT_FALSE(gc->usingArrow());
    EXPECT_FALSE(DotsShown());
    ExpectAngle(90, "straight up after the throw");
}

TEST_F(AimingTest, DraggingOutOfTheAreaHidesTheDotsUntilItComesBack) {
    Open("TwoColours.xml");
    PlayReady();
    Down(Towards(70));
    Move(Outside());
    EXPECT_TRUE(gc->usingArrow());
    EXPECT_FALSE(DotsShown());
    // Outside lies 1.6 to the right of the launcher and 0.5 below it, which is about -17.4
    // degrees: the arrow points below the horizontal although its dots are hidden.
    ExpectAngle(std::atan2(-0.5f, 1.6f) / engine::kDeg2Rad, "the arrow still turns");
    Move(Towards(100));
    EXPECT_TRUE(DotsShown());
    ExpectAngle(100, "back in the area");
}

TEST_F(AimingTest, ReleasesThatCancelTheAim) {
    struct Case {
        const char* what;
        bool outside, swapping;
    } cases[] = {{"outside the area", true, false}, {"during a swap", false, true}};
    // The scene is opened anew for each case, so a cancelled aim cannot carry over into the next
    // one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("TwoColours.xml");
        PlayReady();
        ASSERT_TRUE(StepUntil([&] { return gc->shootDelay() <= 0; }));
        Down(Towards(45));
        // Sets the flag by hand between press and release. A real swap would need a press in the
        // swap area, and then there would be no aim to cancel.
        if (c.swapping) ControllerAccess::Play(*gc).bubbleSwapping = true;
        Up(c.outside ? Outside() : Towards(45));
        EXPECT_TRUE(gc->ShotsInFlight().empty());
        EXPECT_FALSE(gc->usingArrow());
        EXPECT_FALSE(DotsShown());
        // Compared exactly, unlike the angles of an aim: cancelling sets the resting rotation
        // outright.
        EXPECT_EQ(arrow()->transform()->localEulerAngles(), Vector3(0, 0, 90));
        ControllerAccess::Play(*gc).bubbleSwapping = false;
    }
}

TEST_F(AimingTest, AReleaseWhileTheBubbleMovesKeepsTheAimForALaterDrag) {
    Open("TwoColours.xml");
    PlayReady();
    // Ends the delay at once instead of stepping through it, so the first shot leaves straight
    // away.
    ControllerAccess::Play(*gc).shootDelay = 0;
    Down(Towards(80));
    Up(Towards(80));
    ASSERT_EQ(gc->ShotsInFlight().size(), 1u);
    // One more frame, after which the following bubble is loaded but still travelling to the
    // launcher. The second tap depends on that state.
    engine.Step();
    ASSERT_TRUE(gc->loadedBubble() && gc->loadedBubble()->isMoving) << "the next bubble is on its way up";

    Down(Towards(100));
    Up(Towards(100));
    EXPECT_EQ(gc->ShotsInFlight().size(), 1u) << "nothing thrown";
    // This differs from a release outside the area, which ends the aim: here the dots go but
    // usingArrow stays true, and that is what lets the later drag aim.
    EXPECT_TRUE(gc->usingArrow()) << "the aim is left standing";
    EXPECT_FALSE(DotsShown());

    // Both conditions matter: the release further down throws only when the bubble has arrived and
    // the delay is over.
    ASSERT_TRUE(StepUntil([&] { return !gc->loadedBubble()->isMoving && gc->shootDelay() <= 0; }));
    // A press outside the area starts nothing, yet the standing aim follows its drag.
    Down(Outside());
    Move(Towards(130));
    ExpectAngle(130, "a drag begun outside turns the arrow");
    EXPECT_TRUE(DotsShown());
    Up(Towards(130));
    // The count includes the first shot, which is still in flight.
    EXPECT_EQ(gc->ShotsInFlight().size(), 2u);
    EXPECT_FALSE(gc->usingArrow());
}

TEST_F(AimingTest, ThePressInTheSwapAreaSwapsOnce) {
    Open("TwoColours.xml");
    PlayReady();
    // Both bubbles are remembered before the swap, so the checks can tell which one is loaded by
    // identity, even if their colours match.
    Bubble* loaded = gc->loadedBubble().get();
    Bubble* waiting = gc->waitingBubble().get();
    Down(InSwapArea());
    // The swap starts on the press. The loaded and waiting bubbles change places in that same
    // frame, while bubbleSwapping stays true until they have finished moving.
    EXPECT_TRUE(gc->bubbleSwapping());
    EXPECT_EQ(gc->loadedBubble().get(), waiting);
    EXPECT_FALSE(gc->usingArrow());
    Up(InSwapArea());
    Down(InSwapArea());  // still swapping: ignored
    EXPECT_EQ(gc->loadedBubble().get(), waiting);
    Up(InSwapArea());
    // A press is ignored while the flag is up, so the swap back has to wait for it to clear.
    ASSERT_TRUE(StepUntil([&] { return !gc->bubbleSwapping(); }));
    Down(InSwapArea());
    EXPECT_EQ(gc->loadedBubble().get(), loaded) << "and back";

    Up(InSwapArea());
    ASSERT_TRUE(StepUntil([&] { return !gc->bubbleSwapping(); }));
    Down(Outside());
    EXPECT_FALSE(gc->bubbleSwapping()) << "outside both areas nothing happens";
    EXPECT_FALSE(gc->usingArrow());
}

TEST_F(AimingTest, OnlyTheFirstPointerIsHandledEachFrame) {
    Open("TwoColours.xml");
    PlayReady();
    // The mouse comes before any finger.
    platform().TouchDown(1, Screen(InSwapArea()));
    // The finger went down first, so if arrival order decided, this frame would swap and not aim.
    platform().MouseDown(Screen(Towards(50)));
    engine.Step();
    EXPECT_TRUE(gc->usingArrow());
    EXPECT_FALSE(gc->bubbleSwapping());
    ExpectAngle(50, "the mouse press");
    // This release throws, so the finger part has to wait for the next bubble to settle.
    Up(Towards(50));
    platform().TouchUp(1, Screen(InSwapArea()));
    engine.Step();

    // Of two fingers, the first in order; a finger held still is passed over.
    ASSERT_TRUE(StepUntil([&] { return gc->loadedBubble() && !gc->loadedBubble()->isMoving; }));
    // Clears an aim that may be left over, so that usingArrow below tells about the second finger
    // alone.
    ControllerAccess::Play(*gc)._usingArrow = false;
    // The two fingers ask for different things, a swap and an aim, so the result shows which of
    // them was handled.
    platform().TouchDown(3, Screen(InSwapArea()));
    platform().TouchDown(4, Screen(Towards(70)));
    engine.Step();
    EXPECT_TRUE(gc->bubbleSwapping());
    EXPECT_FALSE(gc->usingArrow()) << "the second finger waits its turn";
    platform().TouchUp(3, Screen(InSwapArea()));
    platform().TouchUp(4, Screen(Towards(70)));
    engine.Step();

    // A finger on a button is handled too: the button has it, and the next finger waits.
    ASSERT_TRUE(
        StepUntil([&] { return !gc->bubbleSwapping() && gc->loadedBubble() && !gc->loadedBubble()->isMoving; }));
    ControllerAccess::Play(*gc)._usingArrow = false;
    engine::GameObject* button = engine::GameObject::Find("PauseButton");
    ASSERT_NE(button, nullptr);
    // The centre of the button's rectangle is already a screen position, so it does not go through
    // Screen.
    platform().TouchDown(5, button->GetComponent<engine::RectTransform>()->worldRect().center());
    platform().TouchDown(6, Screen(Towards(70)));
    engine.Step();
    EXPECT_FALSE(gc->usingArrow()) << "the finger after the one on the button waits its turn";
}

// The power-up panel pauses play while it is open, so the release of the press that opened it is
// never seen by the aiming; closing the panel with the back key must not leave that press standing.
TEST_F(AimingTest, ThePressAfterThePowerUpPanelClosesWithTheBackKeyAims) {
    for (bool finger : {false, true}) {
        SCOPED_TRACE(finger ? "finger" : "mouse");
        Open("TwoColours.xml");
        PlayReady();
        auto* power = engine::GameObject::Find("PowerUpCanvas")->GetComponent<PowerUpController>();
        // Progress is filled in directly and then applied by UpdatePower, so the panel can be
        // opened without playing for it.
        power->progress = 20;
        power->UpdatePower();
        Vector2 button = power->PowerButton->GetComponent<engine::RectTransform>()->worldRect().center();
        if (finger) {
            platform().TouchDown(0, button);
            engine.Step();
            platform().TouchUp(0, button);
        } else {
            platform().MouseDown(button);
            engine.Step();
            platform().MouseUp(button);
        }
        // The frame of the release, for finger and mouse alike; the panel is open after it and
        // play is paused.
        engine.Step();
        ASSERT_TRUE(power->PowerUpSelectPanel->activeSelf());
        platform().BackDown();
        engine.Step();
        platform().BackUp();
        engine.Step();
        ASSERT_FALSE(power->PowerUpSelectPanel->activeSelf());
        // The tap below proves something only if play has really resumed, hence an ASSERT.
        ASSERT_FALSE(gc->gamePaused());
        ASSERT_TRUE(StepUntil([&] { return gc->shootDelay() <= 0; }));

        Bubble* loaded = gc->loadedBubble().get();
        // The tap takes two frames, and a press still standing from the panel would show here as a
        // press that does not aim. The release comes at the same spot, without a move before it.
        if (finger) {
            platform().TouchDown(0, Screen(Towards(80)));
            engine.Step();
            EXPECT_TRUE(gc->usingArrow());
            platform().TouchUp(0, Screen(Towards(80)));
        } else {
            Down(Towards(80));
            EXPECT_TRUE(gc->usingArrow());
            platform().MouseUp(Screen(Towards(80)));
        }
        engine.Step();
        ASSERT_EQ(gc->ShotsInFlight().size(), 1u) << "the tap throws";
        EXPECT_EQ(gc->ShotsInFlight()[0].get(), loaded);
    }
}

TEST_F(AimingTest, APressOnTheInterfaceNeverAims) {
    Open("TwoColours.xml");
    PlayReady();
    engine::Canvas* canvas = engine::Canvas::Create("Hud", 5);
    engine::RectTransform* button = engine::RectTransform::Create("Button", canvas->transform());
    button->SetSizeDelta({480, 800});
    // The image gives the rectangle something for the pointer to hit. At 480 by 800 it covers the
    // point aimed at below.
    button->gameObject()->AddComponent<engine::Image>();
    ASSERT_TRUE(StepUntil([&] { return gc->shootDelay() <= 0; }));

    Down(Towards(80));
    EXPECT_FALSE(gc->usingArrow());
    // The button goes while the pointer is still down, so nothing lies under the release. It must
    // be judged by where its press began, not by what is under it now.
    engine::GameObject::Destroy(button->gameObject());
    Up(Towards(80));
    EXPECT_TRUE(gc->ShotsInFlight().empty()) << "the release of a press on a button throws nothing";
    Down(Towards(80));
    EXPECT_TRUE(gc->usingArrow()) << "the next press aims again";
}

TEST_F(AimingTest, TheMirroredLineRunsLongOnlyWithThePowerUp) {
    struct Case {
        bool beforeLimit, powerUp;
        std::set<int> mirrored;
    } cases[] = {
        {true, false, {0}},
        {true, true, {0}},
        {false, false, {0, 2, 4}},
        {false, true, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.beforeLimit ? "before" : "from") + " the limit level, power-up " +
                     (c.powerUp ? "on" : "off"));
        Open("TwoColours.xml");
        // Set between opening the scene and getting ready, because the number of mirrored dots
        // made depends on it. One above the fixture's level puts the play before the limit.
        if (c.beforeLimit) arrow()->LimitLevel = boardtest::kFixtureLevel + 1;
        PlayReady();
        // Before the limit there are just 2 mirrored dots, so the power-up has nothing more to
        // show. From the limit on there are 20, and the power-up decides how many are lit.
        EXPECT_EQ(arrow()->extenderParts.size(), c.beforeLimit ? 2u : 20u);

        // A shallow aim at the right wall: it is met before any bubble.
        arrow()->transform()->SetEulerZ(30);
        arrow()->UpdateArrow(c.powerUp);
        EXPECT_EQ(Visible(arrow()->ArrowParts), (std::set<int>{1, 3, 5, 7, 9})) << "odd dots up to the wall";
        // The sign names the wall: 1 for the right, -1 for the left, and 0 when there is no
        // mirrored line.
        EXPECT_EQ(arrow()->needExtend, 1);
        ASSERT_TRUE(arrow()->extender->activeSelf());
        // Mirrored dots light at even indexes: up to 4 without the power-up, and with it up to 18,
        // the last even index of 20.
        EXPECT_EQ(Visible(arrow()->extenderParts), c.mirrored);

        // The line turns this far inside the wall, at half a bubble radius, and not on the wall
        // itself.
        const float h = Bubble::BUBBLE_RADIUS * 0.5f;
        Vector3 bounce = arrow()->extender->transform().position();
        EXPECT_NEAR(bounce.x, IBubbleBoard::Field.RightWall - h, 1e-5f);
        EXPECT_NEAR(bounce.y, arrow()->bounceY, 1e-5f);
        // The dot lies 2.4 along the arrow and the sine of 30 degrees is 0.5, so the bounce is 1.2
        // above the launcher.
        EXPECT_NEAR(arrow()->bounceY, Launcher().y + 2.4f * 0.5f, 1e-4f) << "the first dot past the wall";
        // A vertical wall mirrors an angle to 180 minus itself: 180 - 30 = 150.
        EXPECT_NEAR(arrow()->extender->transform().eulerZ(), 150.0f, 1e-3f) << "the mirror image of the aim";

        // The same to the left wall.
        arrow()->transform()->SetEulerZ(150);
        arrow()->UpdateArrow(c.powerUp);
        EXPECT_EQ(arrow()->needExtend, -1);
        EXPECT_NEAR(arrow()->extender->transform().position().x, IBubbleBoard::Field.LeftWall + h, 1e-5f);
        EXPECT_EQ(Visible(arrow()->extenderParts), c.mirrored);
    }
}

TEST_F(AimingTest, ALineThatMeetsTheBoardFirstHasNoMirror) {
    Open("TwoColours.xml");
    PlayReady();
    // A bounce first, to switch the mirrored line on. Otherwise the check below could pass merely
    // because it had not been shown yet.
    arrow()->transform()->SetEulerZ(30);
    arrow()->UpdateArrow(true);
    ASSERT_TRUE(arrow()->extender->activeSelf());

    arrow()->transform()->SetEulerZ(90);
    arrow()->UpdateArrow(true);
    EXPECT_TRUE(arrow()->stopped);
    EXPECT_EQ(arrow()->needExtend, 0);
    EXPECT_FALSE(arrow()->extender->activeSelf());
    std::set<int> shown = Visible(arrow()->ArrowParts);
    // Must stop the test on failure, since reading the last element of an empty set is undefined.
    ASSERT_FALSE(shown.empty());
    // The set is sorted, so its last element is the highest index, the dot farthest from the
    // launcher.
    int last = *shown.rbegin();
    Vector3 lastDot = arrow()->ArrowParts[size_t(last)]->transform()->position();
    float lowest = 1e9f;
    // Slots without a bubble are skipped; the rest give the height of the lowest bubble's centre.
    for (auto& b : board()->_bubbleList)
        if (b) lowest = std::min(lowest, b->transform()->position().y);
    EXPECT_LT(lastDot.y, lowest) << "no dot reaches into the board";
    // Lit dots are two indexes apart, so a line of full length would end in one of the last two
    // places. A smaller index shows that the board cut it short.
    EXPECT_LT(last, int(arrow()->ArrowParts.size()) - 2) << "the line stops short";
}

TEST_F(AimingTest, DotColoursFollowTheLoadedKind) {
    Open("TwoColours.xml");
    PlayReady();
    // The colour warp shifts the ordinary kinds round the six colours. With a warp of 2, kind 3
    // takes pack (3 + 2) % 6 = 5 and kind 6 takes 8 % 6 = 2.
    int warp = Registered<BubbleTemplateManager>::Get()->colorWarp;
    struct Case {
        int id;
        int pack;  // -1: the colour is left as it was
    } cases[] = {{3, (3 + warp) % 6}, {3, -1}, {26, 6}, {27, 7}, {13, -1}, {0, -1}, {21, -1}, {6, (6 + warp) % 6}};
    // The cases share one arrow, so their order matters. The second kind 3 changes nothing because
    // currentID is 3 already. Kinds 26 and 27 take packs 6 and 7 without the warp.
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.id));
        engine::SpriteRef before = arrow()->ArrowParts[0]->sprite;
        arrow()->ArrowParts[0]->sprite = nullptr;  // a change shows as the dot getting a sprite again
        arrow()->UpdateDotColor(c.id);
        if (c.pack < 0) {
            EXPECT_EQ(arrow()->ArrowParts[0]->sprite, nullptr);
            // Nothing gave the dot a sprite, so the one removed for the check is put back before
            // the next case.
            arrow()->ArrowParts[0]->sprite = before;
            continue;
        }
        EXPECT_EQ(arrow()->currentID, c.id);
        for (auto& dot : arrow()->ArrowParts) EXPECT_EQ(dot->sprite, arrow()->colorPack[size_t(c.pack)]);
        for (auto& dot : arrow()->extenderParts) EXPECT_EQ(dot->sprite, arrow()->colorPack[size_t(c.pack)]);
    }
}

// A quick tap, a trackpad tap or a page driver can bring the press and the release within one frame;
// the shot must fly as it does for a slow click, with a mouse and with a finger.
TEST_F(AimingTest, APressAndAReleaseInOneFrameShootLikeASlowClick) {
    for (bool finger : {false, true}) {
        SCOPED_TRACE(finger ? "finger" : "mouse");
        Open("TwoColours.xml");
        PlayReady();
        ASSERT_TRUE(StepUntil([&] { return gc->shootDelay() <= 0; }));
        Bubble* loaded = gc->loadedBubble().get();
        Vector2 at = Screen(Towards(60));
        if (finger) {
            // Both events are queued with no frame between them, which the Down and Up helpers
            // cannot do, as each steps the engine.
            platform().TouchDown(3, at);
            platform().TouchUp(3, at);
        } else {
            platform().MouseMove(at);
            platform().MouseDown(at);
            platform().MouseUp(at);
        }
        // The first frame handles the press alone and the release is held back, so the arrow has
        // turned to the tap by the time the shot leaves.
        engine.Step();
        EXPECT_TRUE(gc->ShotsInFlight().empty()) << "the release belongs to the next frame";
        engine.Step();
        ASSERT_EQ(gc->ShotsInFlight().size(), 1u);
        EXPECT_EQ(gc->ShotsInFlight()[0].get(), loaded);
        EXPECT_GT(loaded->velocity.x, 0.0f) << "thrown towards the tap";
    }
}

// A finger the system takes away mid-aim (an edge swipe, the notification shade) throws nothing and
// ends the aim, wherever it was; the same drag lifted throws.
TEST_F(AimingTest, AFingerTakenAwayMidAimThrowsNothing) {
    struct Case {
        const char* what;
        bool cancelled;
        bool inside;  // where the finger was when it went
    } cases[] = {
        {"lifted in the area", false, true},
        {"taken away in the area", true, true},
        {"taken away outside the area", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("TwoColours.xml");
        PlayReady();
        ASSERT_TRUE(StepUntil([&] { return gc->shootDelay() <= 0; }));
        platform().TouchDown(2, Screen(Towards(60)));
        engine.Step();
        // The drag ends away from the press at 60 degrees, so the arrow must turn back to 90 by
        // itself once the finger is gone.
        Vector3 last = c.inside ? Towards(120) : Outside();
        platform().TouchMove(2, Screen(last));
        engine.Step();
        ASSERT_TRUE(gc->usingArrow());
        // The cat has to have left its standing pose here, or finding it standing after a cancel
        // would prove nothing.
        ASSERT_NE(gc->sceneParts().cat->currentAnimation(), GlobalData::STATE_CAT_STAND);
        if (c.cancelled)
            platform().TouchCancel(2, Screen(last));
        else
            platform().TouchUp(2, Screen(last));
        engine.Step();
        // A cancelled finger throws nothing even inside the area, where lifting it at the same
        // place gives one shot.
        EXPECT_EQ(gc->ShotsInFlight().size(), c.cancelled ? 0u : 1u);
        EXPECT_FALSE(gc->usingArrow());
        EXPECT_FALSE(DotsShown());
        ExpectAngle(90, "straight up");
        EXPECT_EQ(gc->sceneParts().cat->currentAnimation(),
                  c.cancelled ? GlobalData::STATE_CAT_STAND : GlobalData::STATE_CAT_THROW);
    }
}

namespace {
class HoverTest : public AimingTest {
protected:
    // True once nothing keeps the hover line away: the loaded bubble has arrived, no shot is
    // flying and no swap is running. The shot delay is not part of it, so tests that go on to
    // throw wait for that as well.
    bool Settled() {
        const auto& b = gc->loadedBubble();
        return b && !b->isMoving && gc->ShotsInFlight().empty() && !gc->bubbleSwapping();
    }
    // The same as Move; it is a hover as long as no button was pressed before it.
    void Hover(Vector3 w) { Move(w); }
};
}  // namespace

TEST_F(HoverTest, AMouseWithNoButtonHeldShowsWhereAClickThrows) {
    Open("TwoColours.xml");
    PlayReady();
    ASSERT_TRUE(StepUntil([&] { return Settled() && gc->shootDelay() <= 0; }));

    // The angle is ignored for the step outside. The step after it returns to the field, so the
    // line must come back as well as go.
    struct Step {
        float degrees;
        bool outside;
    } path[] = {{60, false}, {120, false}, {0, true}, {75, false}};
    for (const Step& s : path) {
        SCOPED_TRACE(s.outside ? std::string("off the field") : "at " + std::to_string(int(s.degrees)));
        Hover(s.outside ? Outside() : Towards(s.degrees));
        EXPECT_EQ(DotsShown(), !s.outside);
        EXPECT_FALSE(gc->usingArrow()) << "a hover is no aim of its own";
        if (!s.outside) ExpectAngle(s.degrees, "the dots follow the pointer");
    }

    // The pointer already rests at 75 degrees from the last hover, so the press must leave the
    // arrow as it is.
    Down(Towards(75));
    ExpectAngle(75, "the press keeps the line where it was");
    Up(Towards(75));
    ASSERT_EQ(gc->ShotsInFlight().size(), 1u);
    const Vector3 v = gc->ShotsInFlight()[0]->velocity;
    // Turns the velocity back into an angle, to compare the flight with the line that was shown.
    EXPECT_NEAR(std::atan2(v.y, v.x) / engine::kDeg2Rad, 75.0f, 0.5f) << "thrown along the line";
    EXPECT_FALSE(DotsShown()) << "the line hides while the shot flies";

    ASSERT_TRUE(StepUntil([&] { return Settled(); }));
    // One more frame, since the line is drawn again after the bubble has settled. No pointer event
    // is sent, so the last known position has to serve.
    engine.Step();
    EXPECT_TRUE(DotsShown()) << "back under a still pointer once the next bubble is ready";
    ExpectAngle(75, "where the pointer still is");

    platform().MouseLeave();
    engine.Step();
    EXPECT_FALSE(DotsShown()) << "the pointer left the window";
}

TEST_F(HoverTest, FingersNeverLeaveAHoverLine) {
    struct Case {
        const char* what;
        bool mouseFirst;
    } cases[] = {{"a tap on a touch screen", false}, {"a tap after the mouse hovered", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("TwoColours.xml");
        PlayReady();
        ASSERT_TRUE(StepUntil([&] { return Settled() && gc->shootDelay() <= 0; }));
        if (c.mouseFirst) {
            // Leaves a mouse position behind, which must not bring the line back once a finger has
            // been used.
            Hover(Towards(60));
            ASSERT_TRUE(DotsShown());
        }
        platform().TouchDown(5, Screen(Towards(100)));
        engine.Step();
        EXPECT_TRUE(DotsShown()) << "the finger aims as ever";
        ExpectAngle(100, "towards the finger");
        platform().TouchUp(5, Screen(Towards(100)));
        engine.Step();
        ASSERT_EQ(gc->ShotsInFlight().size(), 1u);
        ASSERT_TRUE(StepUntil([&] { return Settled(); }));
        // Half a second more at 60 frames a second, so a line that returned late would still be
        // caught.
        for (int i = 0; i < 30; ++i) engine.Step();
        EXPECT_FALSE(DotsShown()) << "no line without a finger down";
        EXPECT_FALSE(gc->hovering());
    }
}
