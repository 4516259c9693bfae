// References and the object pool: what a Ref says across destroy, despawn and respawn, the
// delayed despawn, IsSpawned, and the re-use of despawned instances.
#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Pool.h"
#include "engine/Prefab.h"

using namespace engine;

namespace {
struct Marker : Behaviour {
    int enables = 0;
    void OnEnable() override { ++enables; }
};
}  // namespace

class PoolTest : public ::testing::Test {
protected:
    Engine engine;
    Prefab bubble{"Bubble", [](GameObject& g) { g.AddComponent<Marker>(); }};
    Prefab trail{"Trail", [](GameObject&) {}};
};

TEST_F(PoolTest, RefTurnsNullOnDestroyButSurvivesDespawn) {
    GameObject* plain = GameObject::Create("plain");
    auto* marker = plain->AddComponent<Marker>();
    Ref<GameObject> obj(plain);
    Ref<Marker> comp(marker);
    Ref<Transform> tr(&plain->transform());
    GameObject::Destroy(plain);
    // At once, not at the end of the frame: code later in the same frame must see it gone.
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(obj == nullptr);
    engine.Step();
    EXPECT_EQ(obj.get(), nullptr);

    Transform* spawned = EffectsPool().Spawn(bubble, {1, 2});
    Ref<GameObject> pooled(spawned->gameObject());
    Ref<Marker> pooledMarker(spawned->GetComponent<Marker>());
    EffectsPool().Despawn(spawned->gameObject());
    engine.Step();
    EXPECT_TRUE(pooled);
    EXPECT_TRUE(pooledMarker);
    EXPECT_FALSE(pooled->activeSelf());

    // A destroyed child goes with its parent.
    GameObject* parent = GameObject::Create("parent");
    Ref<GameObject> child(GameObject::Create("child", &parent->transform()));
    GameObject::Destroy(parent);
    EXPECT_FALSE(child);
}

TEST_F(PoolTest, DelayedDespawnAndIsSpawned) {
    GameObject* g = EffectsPool().Spawn(bubble, {})->gameObject();
    GameObject* loose = GameObject::Create("loose");
    EXPECT_TRUE(EffectsPool().IsSpawned(g));
    EXPECT_FALSE(EffectsPool().IsSpawned(loose));
    EXPECT_FALSE(EffectsPool().IsSpawned(nullptr));

    EffectsPool().Despawn(g, 0.5f);
    engine.RunFrames(29);
    EXPECT_TRUE(EffectsPool().IsSpawned(g));
    EXPECT_TRUE(g->activeSelf());
    engine.RunFrames(2);
    EXPECT_FALSE(EffectsPool().IsSpawned(g));
    EXPECT_FALSE(g->activeSelf());

    // A delayed despawn of an object destroyed meanwhile does nothing.
    GameObject* h = EffectsPool().Spawn(bubble, {})->gameObject();
    EffectsPool().Despawn(h, 0.1f);
    GameObject::Destroy(h);
    engine.RunFrames(10);
    EXPECT_EQ(EffectsPool().SpawnedCount(), 0);
}

TEST_F(PoolTest, DespawnedInstanceIsReusedForTheSameTemplateOnly) {
    Transform* first = EffectsPool().Spawn(bubble, {1, 1});
    auto* marker = first->GetComponent<Marker>();
    EXPECT_EQ(marker->enables, 1);
    EffectsPool().Despawn(first->gameObject());
    EXPECT_EQ(EffectsPool().InactiveCount(), 1);

    Transform* other = EffectsPool().Spawn(trail, {});
    EXPECT_NE(other, first);

    Transform* again = EffectsPool().Spawn(bubble, {3, 4}, 90);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->gameObject()->activeInHierarchy());
    EXPECT_EQ(again->position(), Vector3(3, 4, 0));
    EXPECT_FLOAT_EQ(again->eulerZ(), 90);
    EXPECT_EQ(marker->enables, 2);  // woken again, not rebuilt
    EXPECT_EQ(EffectsPool().InactiveCount(), 0);

    // Both spawned now: the next one is new.
    Transform* third = EffectsPool().Spawn(bubble, {});
    EXPECT_NE(third, first);
    EXPECT_EQ(EffectsPool().SpawnedCount(), 3);
}

TEST_F(PoolTest, DespawningTwiceOrAForeignObject) {
    Transform* t = EffectsPool().Spawn(bubble, {});
    EffectsPool().Despawn(t->gameObject());
    EffectsPool().Despawn(t->gameObject());
    EXPECT_EQ(EffectsPool().InactiveCount(), 1);
    // Two spawns must not both get the one despawned instance.
    Transform* a = EffectsPool().Spawn(bubble, {});
    Transform* b = EffectsPool().Spawn(bubble, {});
    EXPECT_NE(a, b);

    GameObject* loose = GameObject::Create("loose");
    Ref<GameObject> ref(loose);
    LogCapture log;
    EffectsPool().Despawn(loose);  // not the pool's: it is destroyed rather than kept
    EXPECT_FALSE(ref);
    EXPECT_TRUE(log.contains("loose"));
}
