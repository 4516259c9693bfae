// Which steps draw their frame: every one in play, every second one while the scene says it is
// idle, none that nobody would see, and always the one a run keeps; what a scene says during a
// step holds from the next, and leaves with its scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace engine;
using Picture = Engine::Picture;

namespace {

// An engine whose headless platform counts the frames handed to it.
struct CountingEngine {
    HeadlessPlatform* platform;
    Engine engine;
    CountingEngine() : CountingEngine(std::make_unique<HeadlessPlatform>()) {}

    // Runs one step and says whether its frame was drawn.
    bool Step(Picture picture = Picture::AsDue) {
        const int before = platform->framesRendered();
        engine.Step(Engine::kFixedStep, picture);
        return platform->framesRendered() > before;
    }

private:
    explicit CountingEngine(std::unique_ptr<HeadlessPlatform> p) : platform(p.get()), engine(std::move(p)) {}
};

struct IdleCase {
    const char* name;
    bool idle;
    std::vector<Picture> steps;
    const char* drawn;  // a character a step: 'x' its frame was drawn, '.' not
};

const IdleCase kIdleCases[] = {
    {"in play every frame is drawn", false, std::vector<Picture>(6, Picture::AsDue), "xxxxxx"},
    {"idle every second frame is drawn", true, std::vector<Picture>(6, Picture::AsDue), "x.x.x."},
    {"idle after frames nobody sees the next is due",
     true,
     {Picture::Never, Picture::Never, Picture::AsDue, Picture::AsDue, Picture::AsDue},
     "..x.x"},
    {"idle the kept frame is drawn though not due",
     true,
     {Picture::AsDue, Picture::Always, Picture::AsDue, Picture::AsDue},
     "xx.x"},
    {"in play a frame nobody sees is not drawn",
     false,
     {Picture::Never, Picture::AsDue, Picture::Never, Picture::AsDue},
     ".x.x"},
};

class IdleDraw : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleDraw, DrawsTheFramesTheRuleMakesDue) {
    const IdleCase& c = GetParam();
    CountingEngine e;
    e.engine.SetIdle(c.idle);
    std::string drawn;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const bool due = e.engine.StepsUntilDrawDue() == 1;
        const bool was = e.Step(c.steps[i]);
        drawn += was ? 'x' : '.';
        // The window sleeps until the next due step: it must be the one that draws.
        if (c.steps[i] == Picture::AsDue) {
            EXPECT_EQ(due, was) << "step " << i + 1;
        }
    }
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(e.engine.time().frameCount, static_cast<long long>(c.steps.size())) << "the logic steps at its rate";
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleDraw, ::testing::ValuesIn(kIdleCases), casenames::ByName());

// Says in its Update whether the scene stands still.
struct Stillness : Behaviour {
    bool still = false;
    void Update() override { Engine::Current().SetIdle(still); }
};

TEST(IdleDrawRule, WhatASceneSaysDuringAStepHoldsFromTheNext) {
    CountingEngine e;
    Stillness* s = GameObject::Create("Scene")->AddComponent<Stillness>();
    std::string drawn;
    for (int step = 1; step <= 7; ++step) {
        s->still = step >= 3 && step <= 5;
        drawn += e.Step() ? 'x' : '.';
        EXPECT_EQ(e.engine.idle(), s->still) << "step " << step;
    }
    // Still from step 3's Update: step 3 was already due. Busy again in step 6's, which had been
    // settled as idle and not due.
    EXPECT_EQ(drawn, "xxx.x.x");
}

TEST(IdleDrawRule, UnloadingTheSceneEndsItsIdle) {
    CountingEngine e;
    e.engine.scenes().Register("Calm", [] { GameObject::Create("Backdrop"); });
    e.engine.scenes().Register("Busy", [] { GameObject::Create("Board"); });
    e.engine.scenes().LoadNow("Calm");
    e.engine.SetIdle(true);
    e.engine.scenes().LoadScene("Busy");
    e.Step();
    EXPECT_FALSE(e.engine.idle());
    EXPECT_TRUE(e.Step());
    EXPECT_TRUE(e.Step()) << "every frame of the new scene is drawn";
}

}  // namespace
