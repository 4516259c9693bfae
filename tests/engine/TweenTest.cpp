// Tweens: easing values, endpoints reached exactly, start values taken when the tween starts,
// and completion callbacks that run exactly once.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

using namespace engine;

TEST(Easing, ValuesAtStartMiddleAndEnd) {
    struct Case {
        const char* name;
        Ease ease;
        float atHalf;
    };
    // OutBack and InBack overshoot by the usual 1.70158 back factor.
    const Case cases[] = {
        {"Linear", Ease::Linear, 0.5f},        {"OutBack", Ease::OutBack, 1.0876975f},
        {"InBack", Ease::InBack, -0.0876975f}, {"OutSine", Ease::OutSine, 0.70710678f},
        {"Default", Ease::Default, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Evaluate(c.ease, 0), 0, 1e-6f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(Evaluate(c.ease, 1), 1, 1e-6f);
    }
    // Out of range input is held to the ends.
    EXPECT_NEAR(Evaluate(Ease::OutBack, 2), 1, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::InBack, -1), 0, 1e-6f);
}

class TweenTest : public ::testing::Test {
protected:
    Engine engine;
    Transform* make(Vector3 at = {}) {
        GameObject* g = GameObject::Create("t");
        g->transform().SetPosition(at);
        return &g->transform();
    }
};

TEST_F(TweenTest, EndpointsAreExactWhateverTheCurve) {
    struct Case {
        Ease ease;
        float duration;
    };
    // 0.35 s is not a whole number of frames; duration 0 finishes on the first advance.
    const Case cases[] = {
        {Ease::Linear, 0.5f}, {Ease::OutBack, 0.35f}, {Ease::InBack, 0.5f}, {Ease::OutSine, 1}, {Ease::Default, 0}};
    for (const Case& c : cases) {
        Transform* t = make({1, 1, 0});
        Tween::Move(t, {4, -2, 1}, c.duration).SetEase(c.ease);
        Transform* s = make();
        Tween::Scale(s, {0, 0, 0}, c.duration).SetEase(c.ease);
        EXPECT_EQ(t->position(), Vector3(1, 1, 0));  // nothing moves before the tween phase runs
        engine.RunFrames(static_cast<int>(c.duration * 60) + 2);
        EXPECT_EQ(t->position(), Vector3(4, -2, 1));
        EXPECT_EQ(s->localScale(), Vector3(0, 0, 0));
    }
}

TEST_F(TweenTest, MiddleFollowsTheCurve) {
    Transform* linear = make();
    Transform* back = make();
    Tween::Move(linear, {10, 0}, 1).SetEase(Ease::Linear);
    Tween::Scale(back, {2, 2, 2}, 1).SetEase(Ease::OutBack);
    engine.RunFrames(30);
    EXPECT_NEAR(linear->position().x, 5, 1e-3f);
    // OutBack overshoots: past 2 at the middle of a 1 -> 2 scale.
    EXPECT_NEAR(back->localScale().x, 1 + Evaluate(Ease::OutBack, 0.5f), 1e-3f);
    EXPECT_GT(back->localScale().x, 2);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheTweenStarts) {
    Transform* t = make({0, 0});
    Tween::MoveLocal(t, {10, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
    engine.RunFrames(5);
    t->SetLocalPosition({6, 0, 0});  // moved by someone else before the delay ended
    engine.RunFrames(10 + 15);       // rest of the delay, then half the tween
    EXPECT_NEAR(t->localPosition().x, 8, 0.2f);
}

TEST_F(TweenTest, CompletionRunsExactlyOnce) {
    Transform* t = make();
    int done = 0;
    Tween::Move(t, {1, 0}, 0.25f).OnComplete([&] { ++done; });
    engine.RunFrames(14);
    EXPECT_EQ(done, 0);
    engine.RunFrames(2);
    EXPECT_EQ(done, 1);
    engine.RunFrames(30);
    EXPECT_EQ(done, 1);

    // A callback that starts the next tween on the same transform (chained moves).
    int chained = 0;
    Tween::Move(t, {2, 0}, 0.1f).OnComplete([&] {
        ++chained;
        Tween::Move(t, {3, 0}, 0.1f).OnComplete([&] { ++chained; });
    });
    engine.RunFrames(20);
    EXPECT_EQ(chained, 2);
    EXPECT_EQ(t->position(), Vector3(3, 0, 0));
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, KilledOrOrphanedTweensNeverComplete) {
    Transform* a = make();
    Transform* b = make();
    int calls = 0;
    TweenHandle h = Tween::Move(a, {5, 0}, 0.5f).OnComplete([&] { ++calls; });
    Tween::Scale(b, {3, 3, 3}, 0.5f).OnComplete([&] { ++calls; });
    engine.RunFrames(10);
    h.Kill();
    GameObject::Destroy(b->gameObject());
    engine.RunFrames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(h.active());
    EXPECT_LT(a->position().x, 5);
}

TEST_F(TweenTest, UnscaledTweenPlaysWhilePaused) {
    Transform* scaled = make();
    Transform* unscaled = make();
    Tween::Move(scaled, {1, 0}, 0.5f);
    Tween::Move(unscaled, {1, 0}, 0.5f).SetUnscaled();
    engine.time().timeScale = 0;
    engine.RunFrames(40);
    EXPECT_EQ(scaled->position().x, 0);
    EXPECT_EQ(unscaled->position().x, 1);
}
