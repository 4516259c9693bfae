// EffectController: one registered holder per scene; duplicates remove themselves, and a holder
// whose object is gone makes way for the next one.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "game/core/GameGlobals.h"
#include "game/core/Registered.h"
#include "game/motion/EffectController.h"

using engine::GameObject;

class EffectControllerTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::PrefabRef pop = engine::MakePrefab("pop", [](GameObject&) {});
    engine::PrefabRef ice = engine::MakePrefab("ice", [](GameObject&) {});
    engine::PrefabRef holder = engine::MakePrefab("EffectController", [this](GameObject& g) {
        auto* e = g.AddComponent<EffectController>();
        e->bubbleExplosion = pop;
        e->iceBreak = ice;
    });

    void SetUp() override { ResetGameGlobals(); }
    void TearDown() override { ResetGameGlobals(); }
};

TEST_F(EffectControllerTest, SecondHolderRemovesItselfAndTheFirstStays) {
    GameObject* first = holder->Instantiate();
    ASSERT_TRUE(Registered<EffectController>::Get());
    EXPECT_EQ(Registered<EffectController>::Get()->gameObject(), first);
    EXPECT_EQ(Registered<EffectController>::Get()->iceBreak, ice);  // templates are set before it registers

    engine::Ref<GameObject> second(holder->Instantiate());
    EXPECT_FALSE(second);  // gone at once, not at the end of the frame
    engine.Step();
    EXPECT_EQ(Registered<EffectController>::Get()->gameObject(), first);
    EXPECT_TRUE(first->activeSelf());
}

TEST_F(EffectControllerTest, DestroyedHolderCountsAsNoneAndTheNextOneRegisters) {
    GameObject* first = holder->Instantiate();
    GameObject::Destroy(first);
    engine.Step();
    EXPECT_FALSE(Registered<EffectController>::Get());

    engine::Ref<GameObject> next(holder->Instantiate());
    ASSERT_TRUE(next);
    ASSERT_TRUE(Registered<EffectController>::Get());
    EXPECT_EQ(Registered<EffectController>::Get()->gameObject(), next.get());
}
