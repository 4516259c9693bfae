// The pool's spawn and despawn hooks, and handles that go stale when their object's use ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Pool.h"
#include "engine/Prefab.h"

using namespace engine;

namespace {
const PoolKey kPool("Pool");
// Needs a live engine, as the pool is looked up in the current one. Each test has its own engine,
// so no instance carries over from the test before.
SpawnPool& Pool() {
    return Engine::Current().pool().Get(kPool);
}
}  // namespace

namespace {
// Keeps what a use leaves behind; its despawn hook must wipe it.
struct Carried : Behaviour {
    // Null until the test sets it, so the hooks check it before writing.
    std::vector<std::string>* calls = nullptr;
    int score = 0;
    bool activeAtDespawn = false;
    void OnSpawn() override {
        if (calls) calls->push_back("spawn");
    }
    void OnDespawn() override {
        if (calls) calls->push_back("despawn");
        // Noted inside the hook, because by the time Despawn returns the object is already
        // inactive.
        activeAtDespawn = gameObject()->activeSelf();
        score = 0;
    }
};

class PoolHooksTest : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> calls;
    Prefab bubble{"Bubble", [](GameObject& g) { g.AddComponent<Carried>(); }};

    // The list is attached only after the pool has handed the object over, so nothing a first
    // spawn calls is recorded. A reused instance still has the pointer, so its spawn is.
    Carried* Spawn() {
        Carried* c = Pool().Spawn(bubble, {})->GetComponent<Carried>();
        c->calls = &calls;
        return c;
    }
};
}  // namespace

TEST_F(PoolHooksTest, EveryDespawnResetsTheObjectAndEveryReuseIsAnnounced) {
    Carried* c = Spawn();
    c->score = 40;
    Pool().Despawn(c->gameObject());
    EXPECT_EQ(c->score, 0);
    EXPECT_TRUE(c->activeAtDespawn) << "the hook runs before the object is put away";
    Pool().Despawn(c->gameObject());  // a second despawn of the same use does nothing

    Carried* again = Spawn();
    ASSERT_EQ(again, c) << "the despawned instance is reused";
    Pool().Despawn(again->gameObject(), 0.5f);
    // Half a second is 30 frames at 60 a second; 40 leaves a margin.
    for (int i = 0; i < 40; ++i) engine.Step();
    // The first spawn is missing because the list was not attached yet, and the repeated despawn
    // added no entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"despawn", "spawn", "despawn"}));
}

TEST_F(PoolHooksTest, AnObjectNotFromThePoolIsResetBeforeItIsDestroyed) {
    GameObject* loose = GameObject::Create("loose");
    auto* c = loose->AddComponent<Carried>();
    c->calls = &calls;
    // Despawning an object the pool did not make logs a message that names it; this captures it.
    LogCapture log;
    Pool().Despawn(loose);
    EXPECT_EQ(calls, (std::vector<std::string>{"despawn"}));
    // True right after the call, without a step.
    EXPECT_FALSE(loose->alive());
}

TEST_F(PoolHooksTest, AHandleGoesStaleWhenItsUseEndsAndAFreshOneReachesTheNextUse) {
    Carried* c = Spawn();
    Handle<Carried> first(c);
    Handle<GameObject> firstObject(c->gameObject());
    Ref<Carried> ref(c);
    ASSERT_EQ(first.get(), c);
    Pool().Despawn(c->gameObject());
    EXPECT_FALSE(first) << "despawned: the use has ended";
    EXPECT_FALSE(firstObject);
    EXPECT_TRUE(ref) << "a Ref still follows the object itself";

    Carried* again = Spawn();
    ASSERT_EQ(again, c);
    // The address is the same as before, so the handle has to tell the uses apart by more than the
    // pointer.
    EXPECT_FALSE(first) << "the next use is not reached through the old handle";
    Handle<Carried> second(again);
    EXPECT_EQ(second.get(), again);

    GameObject::Destroy(again->gameObject());
    EXPECT_FALSE(second) << "destroyed";
}
