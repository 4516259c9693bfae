// Timed routines: when each kind of wait resumes, waiting on another routine, and ownership.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

using namespace engine;

namespace {

// Records which phase of which frame each step of its routines ran in.
struct Recorder : Behaviour {
    std::vector<std::string>* log = nullptr;
    void note(const std::string& what) { log->push_back(what + "@" + std::to_string(Time::frameCount())); }
    void Update() override { note("update"); }
    void LateUpdate() override { note("late"); }

    Routine Steps() {
        note("begin");
        co_await NextFrame();
        note("next");
        co_await EndOfFrame();
        note("end-of-frame");
        co_await PhysicsStep();
        note("physics");
        co_await Wait(0.05f);  // three 1/60 s frames
        note("waited");
    }
    Routine Child() {
        note("child-begin");
        co_await NextFrame();
        note("child-end");
    }
    Routine Parent() {
        note("parent-begin");
        co_await Child();
        note("parent-end");
    }
    Routine Immediate() { co_return; }
    Routine ParentOfImmediate() {
        co_await Immediate();
        note("no-wait");
    }
    Routine Forever(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await NextFrame();
        }
    }
};

}  // namespace

class RoutineTest : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> log;
    Recorder* make() {
        auto* r = GameObject::Create("r")->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    bool has(const std::string& s) { return std::find(log.begin(), log.end(), s) != log.end(); }
    int index(const std::string& s) { return int(std::find(log.begin(), log.end(), s) - log.begin()); }
};

TEST_F(RoutineTest, EachWaitResumesInItsPhase) {
    Recorder* r = make();
    engine.Step();  // frame 1
    r->StartRoutine(r->Steps());
    EXPECT_EQ(log.back(), "begin@1");  // ran to its first wait at once
    engine.RunFrames(6);
    // next frame: after Update of frame 2, before its LateUpdate
    EXPECT_LT(index("update@2"), index("next@2"));
    EXPECT_LT(index("next@2"), index("late@2"));
    // end of frame 2 comes after LateUpdate of frame 2
    EXPECT_LT(index("late@2"), index("end-of-frame@2"));
    // the physics step of frame 3 runs before its LateUpdate
    EXPECT_LT(index("physics@3"), index("late@3"));
    EXPECT_GT(index("physics@3"), index("update@3"));
    EXPECT_TRUE(has("waited@6"));
}

TEST_F(RoutineTest, AwaitingAnotherRoutine) {
    Recorder* r = make();
    engine.Step();
    log.clear();
    r->StartRoutine(r->Parent());
    EXPECT_EQ(log, (std::vector<std::string>{"parent-begin@1", "child-begin@1"}));
    engine.Step();
    EXPECT_TRUE(has("child-end@2"));
    EXPECT_TRUE(has("parent-end@2"));
    EXPECT_LT(index("child-end@2"), index("parent-end@2"));

    log.clear();
    r->StartRoutine(r->ParentOfImmediate());
    EXPECT_EQ(log, (std::vector<std::string>{"no-wait@2"}));  // a child that never waits costs no frame
}

TEST_F(RoutineTest, StoppingEndsExactlyTheOwnersRoutines) {
    Recorder* a = make();
    Recorder* b = make();
    int ta = 0, tb = 0;
    a->StartRoutine(a->Forever(&ta));
    b->StartRoutine(b->Forever(&tb));
    engine.RunFrames(3);
    a->StopAllRoutines();
    engine.RunFrames(3);
    EXPECT_EQ(ta, 4);
    EXPECT_EQ(tb, 7);
    EXPECT_EQ(engine.scheduler().RunningCount(a), 0);
    EXPECT_EQ(engine.scheduler().RunningCount(b), 1);
}

TEST_F(RoutineTest, DestroyedOrDeactivatedOwnerEndsItsRoutines) {
    Recorder* a = make();
    int ticks = 0;
    a->StartRoutine(a->Forever(&ticks));
    Ref<Recorder> ref(a);
    GameObject::Destroy(a->gameObject());
    EXPECT_FALSE(ref);
    engine.RunFrames(2);
    EXPECT_EQ(ticks, 1);

    Recorder* b = make();
    int tb = 0;
    b->StartRoutine(b->Forever(&tb));
    b->gameObject()->SetActive(false);
    engine.RunFrames(2);
    EXPECT_EQ(tb, 1);
}

namespace {
struct Caller : Behaviour {
    int calls = 0;
    double at = -1;
    void Ring() {
        ++calls;
        at = Time::time();
    }
};
}  // namespace

TEST_F(RoutineTest, DelayedCallRunsOnceAtItsTimeUnlessCancelled) {
    auto* c = GameObject::Create("c")->AddComponent<Caller>();
    c->Invoke("Ring", 0.5f, [c] { c->Ring(); });
    EXPECT_TRUE(c->IsInvoking("Ring"));
    engine.RunFrames(29);
    EXPECT_EQ(c->calls, 0);
    engine.RunFrames(2);
    EXPECT_EQ(c->calls, 1);
    EXPECT_NEAR(c->at, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(c->IsInvoking("Ring"));
    engine.RunFrames(40);
    EXPECT_EQ(c->calls, 1) << "a delayed call runs once";

    c->Invoke("Ring", 0.1f, [c] { c->Ring(); });
    c->Invoke("Other", 0.1f, [c] { c->calls += 10; });
    c->CancelInvoke("Ring");
    EXPECT_FALSE(c->IsInvoking("Ring"));
    EXPECT_TRUE(c->IsInvoking("Other"));
    engine.RunFrames(10);
    EXPECT_EQ(c->calls, 11) << "only the cancelled call stays away";

    // A failing call is logged by its name, and the frame goes on.
    LogCapture capture;
    c->Invoke("Burst", 0, [] { throw std::runtime_error("no more room"); });
    engine.RunFrames(2);
    EXPECT_TRUE(capture.contains("Burst")) << "the log names the call";

    // The owner's end takes its calls with it.
    int afterTheEnd = 0;
    c->Invoke("Ring", 0.1f, [&afterTheEnd] { ++afterTheEnd; });
    GameObject::Destroy(c->gameObject());
    engine.RunFrames(10);
    EXPECT_EQ(afterTheEnd, 0);
}

namespace {
// Starts its routine from inside Update, the way game code usually does.
struct StartsInUpdate : Behaviour {
    long long startFrame = 0, nextFrameAt = 0, waitedAt = 0;
    void Update() override {
        if (startFrame) return;
        startFrame = Time::frameCount();
        StartRoutine(Run());
    }
    Routine Run() {
        co_await NextFrame();
        nextFrameAt = Time::frameCount();
        co_await Wait(0.05f);  // three 1/60 s frames from here
        waitedAt = Time::frameCount();
    }
};
}  // namespace

TEST_F(RoutineTest, WaitsStartedInsideUpdateCountFromThatFrame) {
    auto* s = GameObject::Create("s")->AddComponent<StartsInUpdate>();
    engine.RunFrames(8);
    EXPECT_EQ(s->nextFrameAt, s->startFrame + 1);
    EXPECT_EQ(s->waitedAt, s->nextFrameAt + 3);
}

namespace {
// Awaits Wait(0) from every place game code can wait from, and notes in which frames it awaited
// and resumed.
struct WaitsNothing : Behaviour {
    struct Seen {
        long long awaited = -1, resumed = -1;
    };
    std::map<std::string, Seen> seen;
    int updates = 0;

    Routine Zero(std::string where) {
        seen[where].awaited = Time::frameCount();
        co_await Wait(0);
        seen[where].resumed = Time::frameCount();
    }
    Routine After(detail::WaitAwaiter first, std::string where) {
        co_await first;
        co_await Zero(where);
    }
    void Awake() override { StartRoutine(Zero("awake")); }
    void Start() override { StartRoutine(Zero("start")); }
    void Update() override {
        if (++updates != 2) return;
        StartRoutine(Zero("update"));
        StartRoutine(After(NextFrame(), "after the next frame"));
        StartRoutine(After(EndOfFrame(), "at the end of the frame"));
        StartRoutine(After(PhysicsStep(), "after a physics step"));
        StartRoutine(After(Wait(0), "after a Wait(0)"));
        Invoke("Call", 0, [this] { StartRoutine(Zero("delayed call")); });
    }
    void LateUpdate() override {
        if (updates == 2 && !seen.count("late update")) StartRoutine(Zero("late update"));
    }
};
}  // namespace

// The header's promise: a wait resumes in a later frame than the one it was awaited in, never in
// the same one, even for no time at all.
TEST_F(RoutineTest, WaitZeroResumesInTheNextFrameWhereverItIsAwaited) {
    engine.scenes().Register("Waits", [] { GameObject::Create("w")->AddComponent<WaitsNothing>(); });
    engine.Step();
    engine.scenes().LoadScene("Waits");  // built at the end of the frame
    engine.Step();
    WaitsNothing* w = nullptr;
    for (auto& o : engine.objects())
        if (!o->destroyed() && o->name() == "w") w = o->GetComponent<WaitsNothing>();
    ASSERT_NE(w, nullptr);
    engine.RunFrames(6);
    const char* places[] = {"awake",
                            "start",
                            "update",
                            "late update",
                            "after the next frame",
                            "at the end of the frame",
                            "after a physics step",
                            "after a Wait(0)",
                            "delayed call"};
    for (const char* where : places) {
        ASSERT_TRUE(w->seen.count(where)) << where;
        const auto& s = w->seen.at(where);
        EXPECT_EQ(s.resumed, s.awaited + 1) << where << ": awaited in frame " << s.awaited;
    }
}
