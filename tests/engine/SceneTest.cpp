// Scene loads: survivors marked DontDestroyOnLoad stay with their children, everything else goes,
// and a survivor singleton met again in a reloaded scene leaves exactly one of itself.
#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

using namespace engine;

namespace {
// Keeps itself alive across loads and removes any later copy, as the sound player does.
struct SoundPlayer : Behaviour {
    static inline Ref<SoundPlayer> instance;
    static inline int enables = 0;
    static inline int updates = 0;
    int id = 0;
    void Awake() override {
        if (instance && instance.get() != this) {
            GameObject::Destroy(gameObject());
            return;
        }
        instance = this;
        GameObject::DontDestroyOnLoad(gameObject());
    }
    void OnEnable() override { ++enables; }
    void Update() override { ++updates; }
};

int countAlive(const Engine& e, const std::string& name) {
    int n = 0;
    for (auto& o : e.objects())
        if (!o->destroyed() && o->name() == name) ++n;
    return n;
}
}  // namespace

class SceneTest : public ::testing::Test {
protected:
    Engine engine;
    int built = 0;
    void SetUp() override {
        SoundPlayer::instance = nullptr;
        SoundPlayer::enables = SoundPlayer::updates = 0;
        engine.scenes().Register("Title", [this] {
            ++built;
            GameObject::Create("TitleLogo");
            GameObject* player = GameObject::Create("SoundPlayer");
            player->AddComponent<SoundPlayer>()->id = built;
            GameObject::Create("Speaker", &player->transform());
        });
        engine.scenes().Register("Map", [] { GameObject::Create("MapRoot"); });
    }
};

TEST_F(SceneTest, SurvivorsStayAndOthersGo) {
    engine.scenes().LoadNow("Map");
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* keeperChild = GameObject::Create("KeeperChild", &keeper->transform());
    GameObject::DontDestroyOnLoad(keeperChild);  // marking a child keeps its whole root
    Ref<GameObject> keep(keeper), child(keeperChild);
    Ref<GameObject> mapRoot(GameObject::Find("MapRoot"));
    Ref<GameObject> loose(GameObject::Create("Loose"));
    ASSERT_TRUE(mapRoot);

    engine.scenes().LoadScene("Title");
    EXPECT_TRUE(loose);  // a load waits for the end of the frame
    engine.Step();
    EXPECT_EQ(engine.scenes().activeSceneName(), "Title");
    EXPECT_TRUE(keep);
    EXPECT_TRUE(child);
    EXPECT_FALSE(mapRoot);
    EXPECT_FALSE(loose);
    EXPECT_NE(GameObject::Find("TitleLogo"), nullptr);

    engine.scenes().LoadScene("Map");
    engine.Step();
    EXPECT_TRUE(keep);
    EXPECT_EQ(GameObject::Find("TitleLogo"), nullptr);
}

TEST_F(SceneTest, SecondSurvivorSingletonLeavesExactlyOne) {
    engine.scenes().LoadNow("Title");
    engine.Step();
    Ref<SoundPlayer> first = SoundPlayer::instance;
    ASSERT_TRUE(first);
    for (const char* next : {"Map", "Title", "Map", "Title"}) {
        engine.scenes().LoadScene(next);
        engine.RunFrames(2);
    }
    EXPECT_EQ(built, 3);
    EXPECT_TRUE(first);
    EXPECT_EQ(SoundPlayer::instance.get(), first.get());
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(countAlive(engine, "SoundPlayer"), 1);
    EXPECT_EQ(countAlive(engine, "Speaker"), 1);  // the duplicate's children went with it
    // The duplicates never went live: only the first was enabled, and it alone updates.
    EXPECT_EQ(SoundPlayer::enables, 1);
    EXPECT_EQ(SoundPlayer::updates, 9);
}

TEST_F(SceneTest, BackgroundLoadFinishesAtTheEndOfTheNextFrame) {
    engine.scenes().LoadNow("Map");
    auto op = engine.scenes().LoadSceneAsync("Title");
    engine.Step();
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(GameObject::Find("MapRoot"), nullptr);
    engine.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(GameObject::Find("MapRoot"), nullptr);
    EXPECT_NE(GameObject::Find("TitleLogo"), nullptr);
}

namespace {
struct Debris : Behaviour {
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};
// Leaves debris behind when it goes, as an effect that scatters pieces on its destruction would.
struct Litter : Behaviour {
    static constexpr int PIECES = 64;  // enough to outgrow the engine's object list
    static inline int made = 0;
    void OnDestroy() override {
        for (int i = 0; i < PIECES; ++i, ++made) GameObject::Create("Debris")->AddComponent<Debris>();
    }
};
void ResetLitter() {
    Litter::made = Debris::destroyed = 0;
}
void MakeLitter(int n) {
    for (int i = 0; i < n; ++i) GameObject::Create("Litter")->AddComponent<Litter>();
}
}  // namespace

// What an OnDestroy makes while its scene goes belongs to that scene, and goes with it.
TEST_F(SceneTest, ObjectsMadeWhileASceneUnloadsGoWithIt) {
    ResetLitter();
    engine.scenes().Register("Messy", [] { MakeLitter(8); });
    engine.scenes().LoadNow("Messy");
    engine.Step();
    engine.scenes().LoadNow("Map");
    EXPECT_EQ(Litter::made, 8 * Litter::PIECES);
    EXPECT_EQ(Debris::destroyed, Litter::made);
    EXPECT_EQ(countAlive(engine, "Debris"), 0);
    EXPECT_EQ(countAlive(engine, "Litter"), 0);
    EXPECT_EQ(countAlive(engine, "MapRoot"), 1);
    engine.Step();
    for (auto& o : engine.objects()) EXPECT_EQ(o->scene(), engine.scenes().activeScene()) << o->name();
}

TEST(EngineTeardownTest, ObjectsMadeWhileTheEngineShutsDownAreDestroyedToo) {
    ResetLitter();
    {
        Engine engine;
        MakeLitter(8);
        engine.Step();
    }
    EXPECT_EQ(Litter::made, 8 * Litter::PIECES);
    EXPECT_EQ(Debris::destroyed, Litter::made);
}
