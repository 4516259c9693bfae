// Bubble animations: the staggered pop, the fall and the throw-up on physics bodies, the pop effect
// chosen by kind, the bird's flight, the black hole and the monster, the recoil wave and the trail.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ControllerAccess.h"
#include "board/BoardTestSupport.h"
#include "engine/Collider2D.h"
#include "engine/Rigidbody2D.h"
#include "engine/SkeletonAnimation.h"
#include "game/gameplay/GameManager.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// The board's templates plus the effect holder and a controller to take the points; the board
// itself does not step, so only the animations move anything.
class AnimationTest : public boardtest::BoardTest {
protected:
    // Builds the scene each test runs in: the effect templates, a controller whose GameManager
    // keeps score and shots, and a board that is switched off.
    AnimationTest() {
        const GameSceneTemplates& t = GameSceneTemplates::Get();
        manager->ThunderEffectTemplate = t.thunderEffect;
        manager->cure = t.cure;
        manager->fallingLeaves = t.fallingLeaves;
        manager->RocketFireTemplate = t.rocketFire;

        auto* fx = GameObject::Create("EffectController")->AddComponent<EffectController>();
        fx->bubbleExplosion = t.bubbleExplosion;
        fx->bubbleBoom = t.bubbleBoom;
        fx->iceBreak = t.iceBreak;

        gc = GameObject::Create("Gameplay")->AddComponent<GameplayController>();
        ControllerAccess::Play(*gc).gameManager = std::make_unique<GameManager>();
        // Ten shots leave room for the monster cases, which take one each and compare the count
        // before and after.
        ControllerAccess::Play(*gc).gameManager->RemainBubbleShoot = 10;

        board = MakeBoard();
        board->SetEnabled(false);
        // The mode is global and the throw-up test leaves another value in it, so it is set afresh
        // for each test here.
        GlobalData::gameMode = PUZZLE_MODE;
    }

    // Puts a bubble in a grid cell and makes the controller its listener, which is where its
    // points go; bubbles from MakeBubble need `events` set by hand before a test can read their
    // points.
    Bubble* At(int x, int y, int id, int special = 0) {
        Bubble* b = board->CreateBubbleAt(x, y, id, special);
        b->events = gc;
        return b;
    }
    int Score() const { return gc->gameManager()->CurrentScore; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    // Frames until pred holds, or -1.
    int FramesUntil(const std::function<bool()>& pred, int limit = 600) {
        // pred is asked before the step, so a condition that already holds gives 0. The state
        // after the last step is not looked at: with a limit of 300, pred is asked 301 times, for
        // frames 0 to 300.
        for (int i = 0; i <= limit; ++i) {
            if (pred()) return i;
            engine.Step();
        }
        return -1;
    }
    // Counts only live objects that are active in the hierarchy, so an effect waiting switched off
    // in its pool is not counted, nor is one already destroyed.
    static int CountNamed(const std::string& name) {
        int n = 0;
        for (const auto& obj : engine::Engine::Current().objects())
            if (obj && !obj->destroyed() && obj->activeInHierarchy() && obj->name() == name) ++n;
        return n;
    }

    GameplayController* gc = nullptr;
    BubbleBoard* board = nullptr;
};

// A retired bubble is switched off, not destroyed, which is why tests may go on reading it through
// a plain pointer.
bool InPool(Bubble* b) {
    return !b->gameObject()->activeSelf();
}

}  // namespace

// Starts all the pops in the same frame and samples every frame when each look vanishes and each
// bubble retires. The table shows about three frames per count: counts 0, 1 and 2 hide at frames
// 1, 3 and 6.
TEST_F(AnimationTest, APopWaveHidesItsBubblesAStepApartAndRetiresEachASecondLater) {
    struct Case {
        int id, dieDelayCount;
        int hideFrame;    // frames after the routines start
        int retireAfter;  // frames from hiding to going back to the pool
    } cases[] = {
        {1, 0, 1, 60},   {2, 1, 3, 60},
        {3, 2, 6, 60},   {19, 5, 0, 60},  // a transparent bubble pops at once whatever its count
        {20, 4, 0, 60},                   // so does a coin bubble
        {22, 0, 1, 210},                  // a dragon bubble waits for its bird
    };
    std::vector<Bubble*> bubbles;
    // The looks are held apart from their bubbles because a bubble is reset when it retires; a Ref
    // whose object is gone reads as empty, which counts as hidden below.
    std::vector<Ref<GameObject>> looks;
    int column = 1;
    for (const Case& c : cases) {
        Bubble* b = At(column++, 0, c.id);
        b->dieDelayCount = c.dieDelayCount;
        bubbles.push_back(b);
        looks.push_back(b->ShowingPart);
    }
    for (Bubble* b : bubbles) gc->StartRoutine(b->kill());
    // No frame has been stepped yet, so the mark must be set in the part of kill() that runs as
    // the routine starts, before any delay.
    for (Bubble* b : bubbles) EXPECT_TRUE(b->markedToKill);

    std::vector<int> hidden(bubbles.size(), -1), retired(bubbles.size(), -1);
    // Sampling comes before the step, so frame 0 is the state just after the routines started. The
    // longest case, the dragon, needs about 1 + 210 = 211 frames, which fits in the 240.
    for (int frame = 0; frame <= 240; ++frame) {
        for (size_t i = 0; i < bubbles.size(); ++i) {
            if (hidden[i] < 0 && (!looks[i] || !looks[i]->activeSelf())) hidden[i] = frame;
            if (retired[i] < 0 && InPool(bubbles[i])) retired[i] = frame;
        }
        engine.Step();
    }
    for (size_t i = 0; i < bubbles.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("kind " + std::to_string(c.id) + ", count " + std::to_string(c.dieDelayCount));
        EXPECT_NEAR(hidden[i], c.hideFrame, 1);
        // Retirement is measured from the bubble's own hiding, not from the start, so the stagger
        // does not enter: kind 3 hides at 6 and retires near 66.
        EXPECT_NEAR(retired[i] - hidden[i], c.retireAfter, 1);
        EXPECT_EQ(bubbles[i]->ID, 0) << "reset on retiring";
    }
    // Each pop is worth 20 whatever the kind, so the six bubbles give 120.
    EXPECT_EQ(Score(), 20 * int(bubbles.size()));
}

// The shot and the lightning depend on kind and digit together: digit 3 brings lightning on a
// dragon or a colour, but on monster 16 it only costs the shot.
TEST_F(AnimationTest, MonstersCostAShotAndThunderShowsLightning) {
    struct Case {
        int id, special;
        int shotsTaken;
        bool lightning, birdFreed;
    } cases[] = {
        {15, 0, 1, false, false}, {16, 3, 1, false, false},  // a thunder monster: the shot, no lightning
        {22, 3, 0, true, true},  // a thunder dragon: lightning, and its bird is freed all the same
        {23, 0, 0, false, true},  {4, 3, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.id) + " digit " + std::to_string(c.special));
        Bubble* b = At(5, 0, c.id, c.special);
        Ref<GameObject> look = b->ShowingPart;
        // The bird is the first child of the dragon's look. Where a look has no child the pointer
        // is null and the parent check below is skipped.
        engine::Transform* bird = look && look->transform().childCount() > 0 ? look->transform().GetChild(0) : nullptr;
        // Read again for each case, since the counter carries over: 10 before the first monster, 9
        // before the second.
        int shots = gc->gameManager()->RemainBubbleShoot;
        gc->StartRoutine(b->kill());
        Steps(2);
        EXPECT_EQ(shots - gc->gameManager()->RemainBubbleShoot, c.shotsTaken);
        EXPECT_EQ(CountNamed("ThunderEffect"), c.lightning ? 1 : 0);
        if (bird) {
            EXPECT_EQ(bird->parent() == nullptr, c.birdFreed);
        }
        // The wait must outlast the dragon's roughly 211 frames, because the next case puts its
        // bubble in the same cell.
        Steps(240);  // everything retired, the lightning gone
        EXPECT_TRUE(InPool(b));
        EXPECT_EQ(CountNamed("ThunderEffect"), 0) << "the lightning removes itself";
    }
}

// Calls EffectBubble directly, without kill(), so the effect appears at once. The thawed case
// shows that the digit decides, not FrostedState: digit 2 with no frost left still breaks ice.
TEST_F(AnimationTest, ThePopEffectFollowsTheKindAndTheFrozenDigit) {
    struct Case {
        int id, special;
        bool thawed;  // frost layers taken off before the pop, the digit left as placed
        const char* effect;
    } cases[] = {
        {1, 0, false, "BubbleExplosion"}, {26, 0, false, "BubbleBoom"},      {2, 1, false, "IceBreak"},
        {3, 2, true, "IceBreak"},         {13, 0, false, "BubbleExplosion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Bubble* b = At(5, 0, c.id, c.special);
        if (c.thawed) b->FrostedState = 0;
        Ref<GameObject> look = b->ShowingPart;
        b->EffectBubble(look.get());
        EXPECT_EQ(CountNamed(c.effect), 1);
        EXPECT_FALSE(look->activeSelf());
        Steps(61);
        EXPECT_EQ(CountNamed(c.effect), 0) << "back in the pool after a second";
        // No kill() or drop() is running to retire the bubble, so it is taken away by hand before
        // the next case uses the cell.
        b->Deactive();
    }
}

TEST_F(AnimationTest, AFallingBubbleLeavesTheBoardOnItsBodyThenPopsAndRetires) {
    Bubble* b = At(5, -2, 1);
    auto* body = b->GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    Ref<GameObject> look = b->ShowingPart;
    float y0 = b->transform()->position().y;
    // Gives the bubble a routine of its own, so that the fall has something to stop.
    b->StartRoutine(b->PlayHitAnimCor(b->transform()->position() + Vector3(-0.5f, 0, 0), 0.15f,
                                      std::make_shared<Bubble::AnimTable>()));
    ASSERT_EQ(engine.scheduler().RunningCount(b), 1) << "a recoil of its own";

    // The fall runs on the controller: it stops every routine owned by the bubble, and would be
    // among them if the bubble had started it.
    gc->StartRoutine(b->drop());
    EXPECT_TRUE(b->markedToKill);
    EXPECT_EQ(b->transform()->parent(), nullptr) << "off the board, where it was";
    EXPECT_NEAR(b->transform()->position().y, y0, 1e-5f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(engine.scheduler().RunningCount(b), 0) << "the fall stops the bubble's own routines";

    float highest = y0;
    // These 59 frames end just short of a second, with the look still showing; the two steps after
    // the loop cross it, and the pop begins.
    for (int i = 0; i < 59; ++i) {
        engine.Step();
        highest = std::max(highest, b->transform()->position().y);
    }
    EXPECT_GT(highest, y0) << "the push sends it up first";
    EXPECT_LT(b->transform()->position().y, y0 - 1.0f) << "then it falls";
    EXPECT_TRUE(look->activeSelf());
    Steps(2);
    EXPECT_TRUE(body->isKinematic()) << "held still while it pops";
    EXPECT_FALSE(look->activeSelf());
    float popY = b->transform()->position().y;
    Steps(30);
    EXPECT_NEAR(b->transform()->position().y, popY, 1e-5f);
    // Half a second into the pop nothing is paid yet; the points come by the time the bubble
    // retires, about a second after the pop began.
    EXPECT_EQ(Score(), 0);
    Steps(31);
    EXPECT_TRUE(InPool(b));
    EXPECT_EQ(Score(), 20);
}

// The third mode matches neither of the two real ones: the bubble gets no push, so its highest
// point stays at the starting -3, yet it still retires and pays.
TEST_F(AnimationTest, AThrowUpRisesOnlyInTheTwoGameModes) {
    struct Case {
        GameMode mode;
        bool rises;
    } cases[] = {{PUZZLE_MODE, true}, {ENDLESS_MODE, true}, {GameMode(7), false}};
    for (const Case& c : cases) {
        GlobalData::gameMode = c.mode;
        Bubble* b = MakeBubble(3);
        b->events = gc;
        b->transform()->SetPosition({0, -3, 0});
        int score = Score();
        gc->StartRoutine(b->shootUp(70));
        EXPECT_FALSE(b->markedToKill) << "a thrown bubble is not marked";
        float highest = -3;
        for (int i = 0; i < 60; ++i) {
            engine.Step();
            highest = std::max(highest, b->transform()->position().y);
        }
        if (c.rises)
            EXPECT_GT(highest, -1.0f) << int(c.mode);
        else
            EXPECT_LE(highest, -3.0f + 1e-4f) << "no push in another mode";
        Steps(63);
        EXPECT_TRUE(InPool(b));
        // The score adds up over the cases, so the difference is compared; it equals the 70 handed
        // to shootUp, not the 20 of a pop.
        EXPECT_EQ(Score() - score, 70);
    }
}

TEST_F(AnimationTest, AFreedBirdFliesOffAndCompletesTheRescue) {
    Bubble* dragon = At(5, -1, 21);
    // The bird must be fetched before the kill, while it still hangs under the look; the Ref then
    // follows it after it is cut free.
    Ref<GameObject> bird = dragon->ShowingPart->transform().GetChild(0)->gameObject();
    gc->StartRoutine(dragon->kill());
    Steps(2);
    ASSERT_TRUE(bird);
    EXPECT_EQ(bird->transform().parent(), nullptr);
    float y = bird->transform().position().y;
    EXPECT_EQ(CountNamed("Cure"), 1);
    Steps(60);  // grown to full size: the flight starts
    EXPECT_NEAR(bird->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(bird->GetComponent<engine::SkeletonAnimation>()->currentAnimation(), "state2");
    EXPECT_EQ(CountNamed("FallingLeaves1"), 1);

    // This brings the count to 202 frames since the kill and the next steps to 214, so the rescue
    // has to complete between the two.
    Steps(140);
    EXPECT_FALSE(gc->gameManager()->isComplete) << "still in flight";
    Steps(12);
    EXPECT_TRUE(gc->gameManager()->isComplete);
    ASSERT_TRUE(bird) << "the bird is not removed";
    // The flight ends at x = 4, at the height the bird had when freed.
    EXPECT_NEAR(bird->transform().position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(bird->transform().position().y, y, 1e-3f);
    Steps(60);
    EXPECT_TRUE(InPool(dragon));
}

TEST_F(AnimationTest, ADragonCutLooseFreesItsBirdFromWhereItHung) {
    for (int id = 21; id <= 25; ++id) {
        for (int digit : {0, 3}) {
            SCOPED_TRACE("kind " + std::to_string(id) + " digit " + std::to_string(digit));
            // Cleared for each round; a true left by the round before would end FramesUntil at
            // frame 0 without any flight.
            ControllerAccess::Play(*gc).gameManager->isComplete = false;
            Bubble* dragon = At(5, -1, id, digit);
            Vector3 hung = dragon->transform()->position();
            Ref<GameObject> bird = dragon->ShowingPart->transform().GetChild(0)->gameObject();
            gc->StartRoutine(dragon->drop());
            Steps(1);
            ASSERT_TRUE(bird);
            EXPECT_EQ(bird->transform().parent(), nullptr);
            // Checked after a single step, before the falling body could carry the bird noticeably
            // away from its cell.
            EXPECT_NEAR(bird->transform().position().x, hung.x, 1e-3f);
            EXPECT_NEAR(bird->transform().position().y, hung.y, 1e-3f);
            ASSERT_NE(FramesUntil([&] { return gc->gameManager()->isComplete; }, 300), -1);
            // By the time the bird completes the rescue the dragon has already retired, so the
            // cell is free for the next round.
            EXPECT_TRUE(InPool(dragon));
        }
    }
}

TEST_F(AnimationTest, TheBlackHoleAndTheMonsterDestroyTheShotAndAwardNothing) {
    Bubble* hole = At(5, -1, 18);
    Bubble* spiral = MakeBubble(2);
    spiral->transform()->SetPosition(hole->transform()->position() + Vector3(0.4f, -0.3f, 0));
    spiral->transform()->SetParent(hole->transform(), true);
    // These bubbles are destroyed rather than pooled, so a Ref is needed to see them go: it turns
    // empty, where a plain pointer would dangle.
    Ref<Bubble> spiralRef = spiral;
    float z = spiral->transform()->position().z;
    spiral->SuckIntoSpiral();
    EXPECT_NEAR(spiral->transform()->position().z, z - 2.0f, 1e-5f);
    engine.Step();
    EXPECT_EQ(spiral->GetComponent<engine::Collider2D>(), nullptr);
    Steps(59);
    // The spiral is a child of the hole, so its local position is its distance from the centre. It
    // still has some size here and is gone about 30 frames later.
    EXPECT_LT(spiral->transform()->localPosition().magnitude(), 0.01f) << "at the centre after a second";
    EXPECT_GT(spiral->transform()->localScale().x, 0.0f);
    int frames = FramesUntil([&] { return !spiralRef; });
    EXPECT_NEAR(frames, 30, 1);

    Bubble* swallowed = MakeBubble(3);
    swallowed->transform()->SetPosition({0, 1, 0});
    Ref<Bubble> swallowedRef = swallowed;
    swallowed->SuckIntoBlackHole({1.5f, -5, 0});
    engine.Step();
    EXPECT_EQ(swallowed->GetComponent<engine::Collider2D>(), nullptr);
    // A bubble that never vanished would give -1, so this also fails when the limit runs out.
    EXPECT_GT(FramesUntil([&] { return !swallowedRef; }), 30);
    EXPECT_EQ(Score(), 0);
}

TEST_F(AnimationTest, TheRecoilWaveAnimatesAtMostThirtyBubblesNearestFirst) {
    // Fills six rows from the top down. Adding 12 keeps the sum positive, at least 1 - 5 + 12 = 8,
    // so the remainder is 0 to 2 and the kinds are 1 to 3.
    for (int y = 0; y >= -5; --y)
        for (int x = 1; x <= 9; ++x) At(x, y, 1 + (x + y + 12) % 3);
    ASSERT_GT(board->_bubbleList.size(), 30u);
    Bubble* root = board->GetBubbleAtGrid(5, -5, false);
    std::vector<Vector3> before;
    // Kept by list index and compared by index later, which relies on the board's list keeping its
    // order while the wave runs.
    for (auto& b : board->_bubbleList) before.push_back(b->transform()->localPosition());

    root->PlayHitAnim(root->transform()->position());
    // Counted before any step: the wave picks all its bubbles within the call.
    int moving = 0;
    for (auto& b : board->_bubbleList) moving += b->animStarted ? 1 : 0;
    EXPECT_EQ(moving, Bubble::HIT_ANIM_LIMIT);
    EXPECT_FALSE(root->animStarted) << "the shot itself does not recoil";
    for (auto& n : root->linkedBubbles) EXPECT_TRUE(n->animStarted) << "the nearest come first";

    Steps(3);
    float moved = 0;
    for (size_t i = 0; i < before.size(); ++i)
        moved = std::max(moved, (board->_bubbleList[i]->transform()->localPosition() - before[i]).magnitude());
    EXPECT_GT(moved, 0.02f);
    EXPECT_LT(moved, 0.13f);

    Steps(60);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_FALSE(board->_bubbleList[i]->animStarted);
        // Compared exactly, without tolerance, so a recoil has to put back the stored position;
        // drift from adding up offsets would fail.
        EXPECT_EQ(board->_bubbleList[i]->transform()->localPosition(), before[i]) << "back exactly where it hung";
    }
}

TEST_F(AnimationTest, TheRecoilWaveWalksPastBubblesThatCannotRecoil) {
    // A row: the shot, then a bubble already popping, then one beyond it.
    Bubble* shot = At(3, 0, 1);
    Bubble* popping = At(4, 0, 2);
    Bubble* beyond = At(5, 0, 3);
    popping->markedToKill = true;
    shot->PlayHitAnim(shot->transform()->position());
    EXPECT_FALSE(popping->animStarted);
    EXPECT_TRUE(beyond->animStarted) << "reached through the popping bubble";
    // Lets the first recoil finish, so that `beyond` is at rest again and a flag seen below could
    // only come from the second wave.
    Steps(60);

    shot->animStarted = true;  // the shot is itself in the middle of a recoil
    // With the mark off, only the shot's own recoil can hold the second wave back, and it stops
    // the whole wave.
    popping->markedToKill = false;
    shot->PlayHitAnim(shot->transform()->position());
    EXPECT_FALSE(popping->animStarted);
    EXPECT_FALSE(beyond->animStarted);
}

// Angles are measured from straight up, counter-clockwise positive: flight to the right is 0 - 90
// = -90 degrees, and up and to the right is 45 - 90 = -45.
TEST_F(AnimationTest, TheTrailPointsAlongTheFlight) {
    struct Case {
        engine::Vector2 velocity;
        float degrees;
    } cases[] = {{{0, 0.1f}, 0}, {{0.1f, 0}, -90}, {{-0.1f, 0}, 90}, {{0.1f, 0.1f}, -45}};
    Bubble* b = MakeBubble(1);
    b->AttachFire();
    ASSERT_TRUE(b->MovingEffect);
    EXPECT_EQ(b->MovingEffect->transform().parent(), b->transform());
    for (const Case& c : cases) {
        b->velocity = c.velocity;
        b->UpdateFireRotation();
        float z = b->MovingEffect->transform().eulerZ();
        // Takes out whole turns, so an angle reported as 270 matches the expected -90: the
        // difference of 360 becomes 0.
        float diff = std::remainder(z - c.degrees, 360.0f);
        EXPECT_NEAR(diff, 0.0f, 1e-3f) << c.velocity.x << "," << c.velocity.y;
    }
    // Held separately because the bubble lets go of its trail as soon as the kill starts, before
    // any frame is stepped.
    Ref<GameObject> trail = b->MovingEffect;
    b->events = gc;
    gc->StartRoutine(b->kill());
    EXPECT_FALSE(b->MovingEffect);
    EXPECT_FALSE(trail->activeSelf()) << "the trail goes back to the pool as the pop starts";
}
