// Named animations: legacy clips with wrap modes, animator states and their follow-on states,
// and the skeletal track with its queue. Clips here pose the object's x so a test can read time.
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/SkeletonAnimation.h"

using namespace engine;

namespace {
// Sets x to base + clip time: base tells clips apart, the fraction tells where they are.
AnimationClip Ramp(const std::string& name, float length, WrapMode wrap, float base) {
    return {name, length, wrap, [base](GameObject& g, float t) { g.transform().SetLocalPosition({base + t, 0, 0}); }};
}
float X(GameObject* g) {
    return g->transform().localPosition().x;
}
}  // namespace

class AnimationTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* g = GameObject::Create("button");
};

TEST_F(AnimationTest, LegacyClipPlaysByNameToItsEnd) {
    auto* anim = g->AddComponent<Animation>();
    anim->AddClip(Ramp("Idle", 1, WrapMode::Loop, 100));
    anim->AddClip(Ramp("ButtonEffect", 0.5f, WrapMode::Once, 10));
    engine.Step();
    EXPECT_FALSE(anim->isPlaying());

    EXPECT_TRUE(anim->Play("ButtonEffect"));
    EXPECT_FLOAT_EQ(X(g), 10);  // the first pose shows at once
    EXPECT_TRUE(anim->IsPlaying("ButtonEffect"));
    EXPECT_FALSE(anim->IsPlaying("Idle"));
    engine.RunFrames(15);
    EXPECT_NEAR(X(g), 10.25f, 1e-4f);
    engine.RunFrames(14);
    EXPECT_TRUE(anim->isPlaying());
    engine.RunFrames(2);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(X(g), 10.5f);  // ends on its last instant, not short of it

    // Playing again starts over.
    anim->Play("ButtonEffect");
    EXPECT_FLOAT_EQ(X(g), 10);
}

TEST_F(AnimationTest, WrapModes) {
    struct Case {
        WrapMode wrap;
        float xAfter75Frames;  // 1.25 s into a 1 s clip
        bool playing;
    };
    const Case cases[] = {
        {WrapMode::Once, 1.0f, false},
        {WrapMode::Loop, 0.25f, true},
        {WrapMode::PingPong, 0.75f, true},
        {WrapMode::ClampForever, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wrap));
        GameObject* o = GameObject::Create("o");
        auto* anim = o->AddComponent<Animation>();
        anim->AddClip(Ramp("c", 1, c.wrap, 0));
        anim->Play("c");
        engine.RunFrames(75);
        EXPECT_NEAR(X(o), c.xAfter75Frames, 1e-3f);
        EXPECT_EQ(anim->isPlaying(), c.playing);
    }
}

TEST_F(AnimationTest, UnknownNameLogsOnceAndLeavesThePlayingClip) {
    auto* anim = g->AddComponent<Animation>();
    anim->AddClip(Ramp("Spin", 1, WrapMode::Loop, 0));
    anim->Play("Spin");
    engine.RunFrames(6);
    LogCapture log;
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Nope"));
    EXPECT_TRUE(log.contains("button"));
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    engine.RunFrames(6);
    EXPECT_NEAR(X(g), 0.2f, 1e-4f);

    auto* animator = g->AddComponent<Animator>();
    auto* skeleton = g->AddComponent<SkeletonAnimation>();
    log.clear();
    EXPECT_FALSE(animator->Play("Nope"));
    EXPECT_FALSE(skeleton->SetAnimation(0, "Nope", true));
    EXPECT_FALSE(skeleton->AddAnimation(0, "Nope", true, 0));
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(AnimationTest, DefaultClipPlaysWhenAPrefabCopyWakes) {
    Prefab popup("popup", [](GameObject& o) {
        auto* anim = o.AddComponent<Animation>();
        anim->AddClip(Ramp("Rise", 1, WrapMode::Once, 0));
    });
    GameObject* copy = popup.Instantiate();
    EXPECT_TRUE(copy->GetComponent<Animation>()->IsPlaying("Rise"));
    Prefab quiet("quiet", [](GameObject& o) {
        auto* anim = o.AddComponent<Animation>();
        anim->AddClip(Ramp("Rise", 1, WrapMode::Once, 0));
        anim->playAutomatically = false;
    });
    EXPECT_FALSE(quiet.Instantiate()->GetComponent<Animation>()->isPlaying());
}

TEST_F(AnimationTest, ClipTimeDoesNotDependOnWhoStartedItWhen) {
    // Started before the animation's own Update in the same frame, or after it: same timing.
    struct Starter : Behaviour {
        Animation* target = nullptr;
        bool go = false;
        void Update() override {
            if (go) target->Play("Pulse");
            go = false;
        }
    };
    GameObject* early = GameObject::Create("early");
    auto* starter = early->AddComponent<Starter>();
    starter->SetExecutionOrder(-1);
    auto* anim = g->AddComponent<Animation>();
    anim->AddClip(Ramp("Pulse", 1, WrapMode::Once, 0));
    engine.Step();
    starter->target = anim;
    starter->go = true;
    engine.Step();
    EXPECT_FLOAT_EQ(X(g), 0);
    engine.RunFrames(30);
    EXPECT_NEAR(X(g), 0.5f, 1e-4f);
}

TEST_F(AnimationTest, UnscaledAnimationPlaysWhilePaused) {
    auto* anim = g->AddComponent<Animation>();
    anim->AddClip(Ramp("Fade", 1, WrapMode::Once, 0));
    GameObject* other = GameObject::Create("other");
    auto* scaled = other->AddComponent<Animation>();
    scaled->AddClip(Ramp("Fade", 1, WrapMode::Once, 0));
    anim->unscaledTime = true;
    anim->Play("Fade");
    scaled->Play("Fade");
    engine.time().timeScale = 0;
    engine.RunFrames(30);
    EXPECT_NEAR(X(g), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(X(other), 0);
}

TEST_F(AnimationTest, AnimatorEntersDefaultStateAndFollowsNextStates) {
    Prefab bubble("bubble", [](GameObject& o) {
        auto* a = o.AddComponent<Animator>();
        a->AddState(Ramp("Idle", 2, WrapMode::Loop, 100));
        a->AddState(Ramp("Touched", 0.25f, WrapMode::Once, 10), "Idle");
        a->AddState(Ramp("Win", 0.5f, WrapMode::Once, 20));
    });
    GameObject* b = bubble.Instantiate();
    auto* animator = b->GetComponent<Animator>();
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(X(b), 100);

    animator->Play("Touched");
    EXPECT_TRUE(animator->IsInState("Touched"));
    engine.RunFrames(14);
    EXPECT_TRUE(animator->IsInState("Touched"));
    engine.RunFrames(2);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_LT(X(b), 100.1f);  // Idle from its start, plus the little time past Touched's end

    // A state without a next state holds its last pose.
    animator->Play("Win");
    engine.RunFrames(60);
    EXPECT_EQ(animator->currentState(), "Win");
    EXPECT_FLOAT_EQ(X(b), 20.5f);
    EXPECT_GE(animator->normalizedTime(), 1);

    // Reactivation enters the default state again.
    b->SetActive(false);
    b->SetActive(true);
    EXPECT_EQ(animator->currentState(), "Idle");

    // A disabled animator stands still.
    engine.RunFrames(6);
    float x = X(b);
    animator->SetEnabled(false);
    engine.RunFrames(6);
    EXPECT_FLOAT_EQ(X(b), x);
}

TEST_F(AnimationTest, SkeletonQueuesALoopAfterAOneOff) {
    auto* cat = g->AddComponent<SkeletonAnimation>();
    cat->AddClip(Ramp("state1", 1, WrapMode::Once, 100));
    cat->AddClip(Ramp("state3", 0.5f, WrapMode::Once, 30));
    cat->SetAnimation(0, "state1", true);
    engine.RunFrames(90);
    EXPECT_NEAR(X(g), 100.5f, 1e-3f);  // looping by the call, whatever the clip says
    EXPECT_EQ(cat->currentAnimation(), "state1");

    cat->SetAnimation(0, "state3", false);
    cat->AddAnimation(0, "state1", true, 0);
    EXPECT_EQ(cat->currentAnimation(), "state3");
    EXPECT_EQ(cat->queuedCount(), 1);
    engine.RunFrames(29);
    EXPECT_EQ(cat->currentAnimation(), "state3");
    engine.RunFrames(2);
    EXPECT_EQ(cat->currentAnimation(), "state1");
    EXPECT_TRUE(cat->currentLoops());
    EXPECT_LT(cat->trackTime(), 0.05f);
    engine.RunFrames(120);
    EXPECT_EQ(cat->currentAnimation(), "state1");

    // SetAnimation drops the queue; a one-off without a follower holds its last pose.
    cat->SetAnimation(0, "state3", false);
    cat->AddAnimation(0, "state1", true, 0);
    cat->SetAnimation(0, "state3", false);
    EXPECT_EQ(cat->queuedCount(), 0);
    engine.RunFrames(60);
    EXPECT_EQ(cat->currentAnimation(), "state3");
    EXPECT_TRUE(cat->IsComplete());
    EXPECT_FLOAT_EQ(X(g), 30.5f);
}

TEST_F(AnimationTest, SkeletonQueueDelays) {
    auto* s = g->AddComponent<SkeletonAnimation>();
    s->AddClip(Ramp("a", 1, WrapMode::Once, 0));
    s->AddClip(Ramp("b", 1, WrapMode::Once, 10));
    s->AddClip(Ramp("c", 1, WrapMode::Once, 20));
    struct Case {
        float delay;
        int framesToStart;  // after which "b" has taken over
    };
    // delay > 0 counts from the start of the previous one; delay <= 0 from its end.
    const Case cases[] = {{0.25f, 15}, {0, 60}, {-0.5f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        s->SetAnimation(0, "a", false);
        s->AddAnimation(0, "b", false, c.delay);
        engine.RunFrames(c.framesToStart - 1);
        EXPECT_EQ(s->currentAnimation(), "a");
        engine.RunFrames(2);
        EXPECT_EQ(s->currentAnimation(), "b");
    }
    // A chain: each follows the one before it.
    s->SetAnimation(0, "a", false);
    s->AddAnimation(0, "b", false, 0);
    s->AddAnimation(0, "c", true, 0);
    engine.RunFrames(121);
    EXPECT_EQ(s->currentAnimation(), "c");
    // Other tracks are not there.
    LogCapture log;
    EXPECT_FALSE(s->SetAnimation(1, "a", false));
    EXPECT_TRUE(log.contains("track"));
}

TEST_F(AnimationTest, SkeletonStartingAnimationPlaysOnWake) {
    Prefab bird("bird", [](GameObject& o) {
        auto* s = o.AddComponent<SkeletonAnimation>();
        s->AddClip(Ramp("state2", 1, WrapMode::Once, 0));
        s->startingAnimation = "state2";
        s->startingLoop = true;
    });
    auto* s = bird.Instantiate()->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(s->currentAnimation(), "state2");
    EXPECT_TRUE(s->currentLoops());
}
