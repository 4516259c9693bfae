// References and the object pool: what a Ref says across destroy, despawn and respawn, the
// delayed despawn, IsSpawned, and the re-use of despawned instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Pool.h"
#include "engine/Prefab.h"

using namespace engine;

namespace {
const PoolKey kPool("Pool");
SpawnPool& Pool() {
    return Engine::Current().pool().Get(kPool);
}
}  // namespace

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

    Transform* spawned = Pool().Spawn(bubble, {1, 2});
    Ref<GameObject> pooled(spawned->gameObject());
    Ref<Marker> pooledMarker(spawned->GetComponent<Marker>());
    Pool().Despawn(spawned->gameObject());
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
    GameObject* g = Pool().Spawn(bubble, {})->gameObject();
    GameObject* loose = GameObject::Create("loose");
    EXPECT_TRUE(Pool().IsSpawned(g));
    EXPECT_FALSE(Pool().IsSpawned(loose));
    EXPECT_FALSE(Pool().IsSpawned(nullptr));

    Pool().Despawn(g, 0.5f);
    engine.RunFrames(29);
    EXPECT_TRUE(Pool().IsSpawned(g));
    EXPECT_TRUE(g->activeSelf());
    engine.RunFrames(2);
    EXPECT_FALSE(Pool().IsSpawned(g));
    EXPECT_FALSE(g->activeSelf());

    // A delayed despawn of an object destroyed meanwhile does nothing.
    GameObject* h = Pool().Spawn(bubble, {})->gameObject();
    Pool().Despawn(h, 0.1f);
    GameObject::Destroy(h);
    engine.RunFrames(10);
    EXPECT_EQ(Pool().SpawnedCount(), 0);
}

TEST_F(PoolTest, DespawnedInstanceIsReusedForTheSameTemplateOnly) {
    Transform* first = Pool().Spawn(bubble, {1, 1});
    auto* marker = first->GetComponent<Marker>();
    EXPECT_EQ(marker->enables, 1);
    Pool().Despawn(first->gameObject());
    EXPECT_EQ(Pool().InactiveCount(), 1);

    Transform* other = Pool().Spawn(trail, {});
    EXPECT_NE(other, first);

    Transform* again = Pool().Spawn(bubble, {3, 4}, 90);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->gameObject()->activeInHierarchy());
    EXPECT_EQ(again->position(), Vector3(3, 4, 0));
    EXPECT_FLOAT_EQ(again->eulerZ(), 90);
    EXPECT_EQ(marker->enables, 2);  // woken again, not rebuilt
    EXPECT_EQ(Pool().InactiveCount(), 0);

    // Both spawned now: the next one is new.
    Transform* third = Pool().Spawn(bubble, {});
    EXPECT_NE(third, first);
    EXPECT_EQ(Pool().SpawnedCount(), 3);
}

TEST_F(PoolTest, DespawningTwiceOrAForeignObject) {
    Transform* t = Pool().Spawn(bubble, {});
    Pool().Despawn(t->gameObject());
    Pool().Despawn(t->gameObject());
    EXPECT_EQ(Pool().InactiveCount(), 1);
    // Two spawns must not both get the one despawned instance.
    Transform* a = Pool().Spawn(bubble, {});
    Transform* b = Pool().Spawn(bubble, {});
    EXPECT_NE(a, b);

    GameObject* loose = GameObject::Create("loose");
    Ref<GameObject> ref(loose);
    LogCapture log;
    Pool().Despawn(loose);  // not the pool's: it is destroyed rather than kept
    EXPECT_FALSE(ref);
    EXPECT_TRUE(log.contains("loose"));
}

// Despawned instances wait in any order; the one the pool made first comes back first, as the
// behaviours of earlier objects update first. A destroyed one is never handed out again.
TEST_F(PoolTest, TheEarliestMadeFreeInstanceComesBackFirstAndADestroyedOneNever) {
    std::vector<Transform*> made;
    for (int i = 0; i < 4; ++i) made.push_back(Pool().Spawn(bubble, {}));
    Transform* loneTrail = Pool().Spawn(trail, {});
    for (int i : {2, 0, 3, 1}) Pool().Despawn(made[i]->gameObject());
    EXPECT_EQ(Pool().SpawnedCount(), 1);
    EXPECT_EQ(Pool().InactiveCount(), 4);

    GameObject::Destroy(made[1]->gameObject());
    EXPECT_EQ(Pool().InactiveCount(), 3);
    for (int i : {0, 2, 3}) EXPECT_EQ(Pool().Spawn(bubble, {}), made[i]) << i;
    EXPECT_EQ(Pool().InactiveCount(), 0);
    Transform* fresh = Pool().Spawn(bubble, {});
    EXPECT_TRUE(std::find(made.begin(), made.end(), fresh) == made.end()) << "made anew";
    EXPECT_EQ(Pool().SpawnedCount(), 5);

    // The trail's own list was left alone throughout.
    Pool().Despawn(loneTrail->gameObject());
    EXPECT_EQ(Pool().Spawn(trail, {}), loneTrail);
    engine.Step();
    EXPECT_EQ(Pool().SpawnedCount(), 5);
    EXPECT_EQ(Pool().InactiveCount(), 0);
}

// A key is held for the whole run; each engine keeps its own pool of it, and two keys never share.
TEST(PoolKeyTest, EachEngineHasItsOwnPoolOfAKey) {
    static const PoolKey effects("Effects"), trails("Trails");
    Prefab spark{"Spark", [](GameObject&) {}};
    Engine first;
    Transform* kept = first.pool().Get(effects).Spawn(spark, {});
    EXPECT_EQ(first.pool().Get(effects).name(), "Effects");
    EXPECT_EQ(&first.pool().Get(effects), &first.pool().Get(effects));
    EXPECT_NE(&first.pool().Get(effects), &first.pool().Get(trails));
    EXPECT_EQ(first.pool().Get(trails).SpawnedCount(), 0);
    {
        Engine second;
        SpawnPool& theirs = second.pool().Get(effects);
        EXPECT_EQ(theirs.SpawnedCount(), 0);
        EXPECT_FALSE(theirs.IsSpawned(kept->gameObject()));
        EXPECT_NE(theirs.Spawn(spark, {}), kept);
    }
    EXPECT_TRUE(first.pool().Get(effects).IsSpawned(kept->gameObject()));
    EXPECT_EQ(first.pool().Get(effects).SpawnedCount(), 1);
}
