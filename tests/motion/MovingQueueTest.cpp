// MovingQueue: snapping, straight and arced moves, delays, local moves with a follow-up, the
// draw-in with its shrink and removal, and who owns (and so cancels) each routine.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Time.h"
#include "game/motion/MovingQueue.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Stands in for a behaviour (like a bubble) that runs the queue's routines as its own.
struct Runner : engine::Behaviour {};

// What a follow-up routine saw when it started and how far it got.
struct FollowUp {
    int starts = 0;
    int steps = 0;
    Vector3 localAtStart;
};

engine::Routine Follow(FollowUp* f, engine::Transform* t) {
    ++f->starts;
    f->localAtStart = t->localPosition();
    for (;;) {
        co_await engine::NextFrame();
        ++f->steps;
    }
}

engine::Routine AwaitMove(MovingQueue* q, Vector3 destination, float duration, bool* after) {
    co_await q->tweenTo(destination, duration, Vector3::zero());
    *after = true;
}

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

class MovingQueueTest : public ::testing::Test {
protected:
    engine::Engine engine;
    GameObject* obj = nullptr;
    MovingQueue* queue = nullptr;

    void SetUp() override {
        obj = GameObject::Create("mover");
        queue = obj->AddComponent<MovingQueue>();
        engine.Step();  // so the frame time is known when a test starts a move
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    Vector3 pos() const { return obj->transform().position(); }
    int running(const engine::Behaviour* b) { return engine.scheduler().RunningCount(b); }
};

struct SnapCase {
    const char* name;
    Vector3 start;
    Vector3 destination;
    float duration;
};

TEST_F(MovingQueueTest, SnapsInTheFirstStepWhenCloseOrInstant) {
    const SnapCase cases[] = {
        {"just inside 0.05", {1, 1, 0}, {1.049f, 1, 0}, 1.0f},
        {"on the spot", {2, 0, 0}, {2, 0, 0}, 1.0f},
        {"duration zero, far", {0, 0, 0}, {5, -3, 1}, 0.0f},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        obj->transform().SetPosition(c.start);
        float before = queue->TimeMoved;
        queue->moveTo(c.destination, c.duration, {0, 3, 0});
        EXPECT_EQ(pos(), c.destination);
        EXPECT_FALSE(queue->isMoving);
        EXPECT_EQ(queue->TimeMoved, before);
        EXPECT_EQ(running(queue), 0);
    }
}

TEST_F(MovingQueueTest, JustOutsideTheSnapDistanceMovesGradually) {
    obj->transform().SetPosition({1, 1, 0});
    queue->moveTo({1.06f, 1, 0}, 1.0f, Vector3::zero());
    EXPECT_TRUE(queue->isMoving);
    EXPECT_GT(pos().x, 1.0f);
    EXPECT_LT(pos().x, 1.01f);
}

TEST_F(MovingQueueTest, CloseMoveWithDelayIsMovingOnlyThroughTheDelay) {
    obj->transform().SetPosition({0, 0, 0});
    queue->moveTo({0.01f, 0, 0}, 1.0f, Vector3::zero(), nullptr, 0.1f);
    EXPECT_TRUE(queue->isMoving);
    Steps(5);
    EXPECT_TRUE(queue->isMoving);
    EXPECT_EQ(pos(), Vector3::zero());
    Steps(3);
    EXPECT_FALSE(queue->isMoving);
    EXPECT_EQ(pos(), Vector3(0.01f, 0, 0));
}

TEST_F(MovingQueueTest, StraightMoveHasConstantSpeedAndArrivesWhenTheTimeIsUp) {
    const Vector3 start{1, 2, 0}, dest{4, 6, 0};  // 5 units in 30 frames
    obj->transform().SetPosition(start);
    queue->moveTo(dest, 0.5f, Vector3::zero());
    // The first step ran at once: the move is one frame in.
    for (int frame = 1; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        ExpectNear(pos(), start + (dest - start) * (frame / 30.0f));
        EXPECT_TRUE(queue->isMoving);
        engine.Step();
    }
    ExpectNear(pos(), dest);
    engine.Step();
    EXPECT_EQ(pos(), dest);
    EXPECT_FALSE(queue->isMoving);
    EXPECT_NEAR(queue->TimeMoved, 0.5f, 1e-4f);
    EXPECT_EQ(running(queue), 0);
}

struct ArcCase {
    float duration;
    float lift;
    float expectedPeak;
    int framesAtPeak;  // frames spent with the arc factor held at 1 (0: a single peak)
};

TEST_F(MovingQueueTest, ArcFactorIsInSecondsAndCappedAtOne) {
    const ArcCase cases[] = {
        {0.3f, 2.5f, 0.375f, 0},  // peaks at 0.15 of the lift
        {1.0f, 1.0f, 0.5f, 0},
        {4.0f, 1.0f, 1.0f, 120},  // held from 1 s to 3 s
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.duration);
        obj->transform().SetPosition({0, 0, 0});
        queue->moveTo({10, 0, 0}, c.duration, {0, c.lift, 0});
        float peak = 0;
        int held = 0;
        while (queue->isMoving) {
            peak = std::max(peak, pos().y);
            if (c.framesAtPeak && pos().y > c.lift - 1e-4f) ++held;
            engine.Step();
        }
        EXPECT_NEAR(peak, c.expectedPeak, 2e-3f);
        if (c.framesAtPeak) {
            EXPECT_NEAR(held, c.framesAtPeak, 2);
        }
        EXPECT_EQ(pos(), Vector3(10, 0, 0));
    }
}

TEST_F(MovingQueueTest, DelayedMoveWaitsThenMovesAndTheDelayIsNotTimeMoved) {
    obj->transform().SetPosition({0, 0, 0});
    queue->moveTo({3, 0, 0}, 0.5f, Vector3::zero(), nullptr, 0.25f);
    EXPECT_TRUE(queue->isMoving);
    Steps(14);
    EXPECT_EQ(pos(), Vector3::zero());
    EXPECT_EQ(queue->TimeMoved, 0.0f);
    Steps(2);
    EXPECT_GT(pos().x, 0.0f);
    EXPECT_LT(pos().x, 0.25f);
    Steps(31);
    EXPECT_EQ(pos(), Vector3(3, 0, 0));
    EXPECT_FALSE(queue->isMoving);
    EXPECT_NEAR(queue->TimeMoved, 0.5f, 1e-4f);
}

TEST_F(MovingQueueTest, LocalMoveWorksUnderTheParentAndStartsTheFollowUpAsTheQueues) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 5, 0});
    obj->transform().SetParent(&parent->transform(), false);
    obj->transform().SetLocalPosition({0, 0, 0});

    FollowUp f;
    engine::Transform* t = &obj->transform();
    queue->moveToLocal({2, 0, 0}, 0.25f, {0, 1, 0}, [&f, t] { return Follow(&f, t); });
    EXPECT_FALSE(queue->isMoving);  // local moves leave the flag alone
    Steps(14);
    EXPECT_EQ(f.starts, 0);
    EXPECT_NEAR(pos().x, 10 + 2 * (15 / 15.0f), 0.15f);
    Steps(1);
    EXPECT_EQ(f.starts, 1);
    EXPECT_EQ(f.localAtStart, Vector3(2, 0, 0));
    EXPECT_EQ(pos(), Vector3(12, 5, 0));
    EXPECT_NEAR(queue->TimeMoved, 0.25f, 1e-4f);

    Steps(3);
    EXPECT_EQ(f.steps, 3);
    queue->StopAllRoutines();
    Steps(3);
    EXPECT_EQ(f.steps, 3);
}

TEST_F(MovingQueueTest, MoveToDropsTheFollowUp) {
    FollowUp f;
    engine::Transform* t = &obj->transform();
    auto follow = [&f, t] { return Follow(&f, t); };
    queue->moveTo({1, 0, 0}, 0.1f, Vector3::zero(), follow);
    queue->moveTo({0.01f, 0, 0}, 0.0f, Vector3::zero(), follow);  // snaps: would start it at once
    Steps(20);
    EXPECT_EQ(f.starts, 0);
}

TEST_F(MovingQueueTest, MoveToCancelsTheQueuesRunningMove) {
    queue->moveTo({10, 0, 0}, 1.0f, Vector3::zero());
    Steps(10);
    queue->moveTo({0, -4, 0}, 0.5f, Vector3::zero());
    Steps(40);
    EXPECT_EQ(pos(), Vector3(0, -4, 0));
    EXPECT_FALSE(queue->isMoving);
    EXPECT_EQ(running(queue), 0);
}

TEST_F(MovingQueueTest, RoutinesRunForAnotherBehaviourBelongToIt) {
    Runner* runner = GameObject::Create("runner")->AddComponent<Runner>();
    runner->StartRoutine(queue->scaleTo({2, 2, 2}, 0.5f));
    Steps(15);
    const float midway = obj->transform().localScale().x;
    EXPECT_GT(midway, 1.2f);

    queue->moveTo({1, 0, 0}, 0.2f, Vector3::zero());  // stops only the queue's own routines
    Steps(30);
    EXPECT_EQ(obj->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(pos(), Vector3(1, 0, 0));
    EXPECT_EQ(running(runner), 1);  // a target of 0.1 or more is held until stopped

    runner->StopAllRoutines();
    EXPECT_EQ(running(runner), 0);
    obj->transform().SetLocalScale({1, 1, 1});
    Steps(3);
    EXPECT_EQ(obj->transform().localScale(), Vector3(1, 1, 1));
}

TEST_F(MovingQueueTest, AnotherBehaviourCanAwaitAMove) {
    Runner* runner = GameObject::Create("runner")->AddComponent<Runner>();
    bool after = false;
    runner->StartRoutine(AwaitMove(queue, {2, 0, 0}, 0.25f, &after));
    Steps(10);
    EXPECT_FALSE(after);
    queue->StopAllRoutines();  // not the queue's routine
    Steps(10);
    EXPECT_TRUE(after);
    EXPECT_EQ(pos(), Vector3(2, 0, 0));
}

// The move gives up without touching the freed object, and the awaiting routine carries on.
TEST_F(MovingQueueTest, MoveEndsWhenTheQueueIsDestroyedUnderAForeignRoutine) {
    Runner* runner = GameObject::Create("runner")->AddComponent<Runner>();
    bool after = false;
    runner->StartRoutine(AwaitMove(queue, {2, 0, 0}, 1.0f, &after));
    Steps(5);
    EXPECT_FALSE(after);
    GameObject::Destroy(obj);
    Steps(3);
    EXPECT_TRUE(after);
    EXPECT_EQ(running(runner), 0);
}

TEST_F(MovingQueueTest, SuckIntoClosesInAndRemovesTheObjectHalfASecondAfterArriving) {
    engine::Ref<GameObject> ref(obj);
    const Vector3 dest{0, 0, 0};
    obj->transform().SetPosition({2, 3, 0});
    queue->SuckInto(dest, 2.0f, Vector3::zero());
    EXPECT_LT(pos().z, -0.9f);  // pushed back by one unit before the first step

    int frames = 0;
    double lastDistance = Vector3::DistanceD(pos(), dest);
    while (pos() != dest && frames < 200) {
        engine.Step();
        ++frames;
        double d = Vector3::DistanceD(pos(), dest);
        EXPECT_LE(d, lastDistance);
        lastDistance = d;
        if (frames == 30) {
            EXPECT_LT(d, 0.5 * Vector3::DistanceD({2, 3, -1}, dest));  // faster than a straight move
        }
    }
    EXPECT_LE(frames, 120);
    Steps(29);
    EXPECT_TRUE(ref);  // still here through the last frame before the half second is up
    engine.Step();
    EXPECT_FALSE(ref);
}

TEST_F(MovingQueueTest, SuckIntoShrinksOverDurationMinusHalfASecond) {
    engine::Ref<GameObject> ref(obj);
    obj->transform().SetPosition({0, 0, 0});
    // An arc holds the object off its destination, so it outlives the shrink.
    queue->SuckInto({3, 0, 0}, 2.0f, {0, 1, 0});
    EXPECT_EQ(running(queue), 2);
    std::vector<float> xs;
    for (int frame = 1; frame <= 120; ++frame) {
        xs.push_back(obj->transform().localScale().x);
        engine.Step();
    }
    // Linear shrink over 1.5 s, one frame in at the start.
    EXPECT_NEAR(xs[0], 1 - 1 / 90.0f, 1e-4f);
    EXPECT_NEAR(xs[44], 1 - 45 / 90.0f, 1e-4f);
    size_t below = 0;
    while (below < xs.size() && xs[below] >= 0.1f) ++below;
    ASSERT_LT(below, xs.size());
    EXPECT_NEAR(float(below + 1) / 60.0f, 1.35f, 2 * kFrame);
    // Once below 0.1 the shrink has ended and the scale stays put.
    for (size_t i = below; i < xs.size(); ++i) EXPECT_EQ(xs[i], xs[below]);
    EXPECT_EQ(running(queue), 1);
    EXPECT_TRUE(ref);
}

TEST_F(MovingQueueTest, SuckIntoCancelsARunningMove) {
    queue->moveTo({10, 0, 0}, 1.0f, Vector3::zero());
    Steps(5);
    queue->SuckInto({-1, 0, 0}, 2.0f, Vector3::zero());
    for (int i = 0; i < 120 && pos() != Vector3(-1, 0, 0); ++i) engine.Step();
    Steps(10);  // the object lingers half a second at the destination; the old move would pull it away
    EXPECT_EQ(pos(), Vector3(-1, 0, 0));
    EXPECT_TRUE(queue->isMoving);  // the cancelled world move never reached its end
}

TEST_F(MovingQueueTest, TimeMovedAddsUpMovesAndDrawInsOnly) {
    queue->moveTo({3, 0, 0}, 0.5f, Vector3::zero());
    Steps(40);
    queue->moveToLocal({3, 2, 0}, 0.25f, Vector3::zero());
    Steps(20);
    queue->moveTo({3, 2, 0}, 1.0f, Vector3::zero());  // already there
    Runner* runner = GameObject::Create("runner")->AddComponent<Runner>();
    runner->StartRoutine(queue->scaleTo({0.5f, 0.5f, 0.5f}, 0.5f));
    runner->StartRoutine(queue->tweenTo({0, 0, 0}, 0.25f, Vector3::zero()));
    Steps(40);
    EXPECT_NEAR(queue->TimeMoved, 1.0f, 1e-4f);
}
