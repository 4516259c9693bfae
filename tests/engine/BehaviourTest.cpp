// Behaviour life cycle: fields set inside a construction scope are seen by Awake, execution order
// decides who updates first, Start runs once before the first Update, and an error in one
// Update is logged without stopping the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"

using namespace engine;

namespace {
std::vector<std::string> journal;

struct Named : Behaviour {
    std::string label = "unset";
    int starts = 0, updates = 0;
    std::string seenInAwake, seenInEnable;
    void Awake() override {
        seenInAwake = label;
        journal.push_back(label + ".Awake");
    }
    void OnEnable() override { seenInEnable = label; }
    void Start() override {
        ++starts;
        journal.push_back(label + ".Start");
    }
    void Update() override {
        ++updates;
        journal.push_back(label + ".Update");
    }
    void LateUpdate() override { journal.push_back(label + ".Late"); }
};

struct Thrower : Behaviour {
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("bad level file");
    }
};

// Makes another behaviour during its Update.
struct Spawner : Behaviour {
    Named* made = nullptr;
    void Update() override {
        if (made) return;
        made = GameObject::Create("late")->AddComponent<Named>();
        made->label = "late";
    }
};

std::vector<std::string> only(const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& s : journal)
        if (s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(s);
    return out;
}
}  // namespace

class BehaviourTest : public ::testing::Test {
protected:
    Engine engine;
    void SetUp() override { journal.clear(); }
    Named* make(const std::string& label, int order = 0) {
        Engine::ConstructionScope scope;
        auto* n = GameObject::Create(label)->AddComponent<Named>();
        n->label = label;
        n->SetExecutionOrder(order);
        return n;
    }
};

TEST_F(BehaviourTest, FieldsSetInsideABuilderAreSeenByAwake) {
    Prefab p("p", [](GameObject& g) {
        g.AddComponent<Named>()->label = "configured";
        GameObject* child = GameObject::Create("child", &g.transform());
        child->AddComponent<Named>()->label = "child";
    });
    GameObject* g = p.Instantiate();
    auto* n = g->GetComponent<Named>();
    EXPECT_EQ(n->seenInAwake, "configured");
    EXPECT_EQ(n->seenInEnable, "configured");
    EXPECT_EQ(g->transform().GetChild(0)->gameObject()->GetComponent<Named>()->seenInAwake, "child");

    // Scene builders get the same scope.
    engine.scenes().Register("S", [] { GameObject::Create("s")->AddComponent<Named>()->label = "scene"; });
    engine.scenes().LoadNow("S");
    EXPECT_EQ(GameObject::Find("s")->GetComponent<Named>()->seenInAwake, "scene");

    // Outside a scope Awake runs inside AddComponent, before the caller can set anything.
    auto* bare = GameObject::Create("bare")->AddComponent<Named>();
    EXPECT_EQ(bare->seenInAwake, "unset");
}

TEST_F(BehaviourTest, ExecutionOrderDecidesUpdateOrder) {
    make("board", 10);
    make("gameplay", -5);
    make("plainA");
    make("plainB");  // equal orders keep creation order
    engine.Step();
    const std::vector<std::string> want{"gameplay", "plainA", "plainB", "board"};
    std::vector<std::string> updates, lates;
    for (auto& w : want) {
        updates.push_back(w + ".Update");
        lates.push_back(w + ".Late");
    }
    EXPECT_EQ(only(".Update"), updates);
    EXPECT_EQ(only(".Late"), lates);

    // A behaviour that joins later still takes its place by order.
    journal.clear();
    make("first", -100);
    engine.Step();
    EXPECT_EQ(only(".Update").front(), "first.Update");
}

TEST_F(BehaviourTest, StartRunsOnceBeforeTheFirstUpdate) {
    Named* a = make("a");
    engine.RunFrames(3);
    EXPECT_EQ(a->starts, 1);
    EXPECT_EQ(a->updates, 3);
    EXPECT_EQ(journal[0], "a.Awake");
    EXPECT_EQ(journal[1], "a.Start");
    EXPECT_EQ(journal[2], "a.Update");

    // Disabling and enabling again, or deactivating the object, does not start it again.
    a->SetEnabled(false);
    engine.Step();
    a->SetEnabled(true);
    a->gameObject()->SetActive(false);
    engine.Step();
    a->gameObject()->SetActive(true);
    engine.Step();
    EXPECT_EQ(a->starts, 1);

    // Made inactive: no Start until it is active, then Start before its first Update.
    Named* sleeper = make("sleeper");
    sleeper->gameObject()->SetActive(false);
    engine.RunFrames(2);
    EXPECT_EQ(sleeper->starts, 0);
    journal.clear();
    sleeper->gameObject()->SetActive(true);
    engine.Step();
    EXPECT_EQ(sleeper->starts, 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "sleeper.Start"), 1);
    EXPECT_LT(std::find(journal.begin(), journal.end(), "sleeper.Start") - journal.begin(),
              std::find(journal.begin(), journal.end(), "sleeper.Update") - journal.begin());
}

TEST_F(BehaviourTest, BehaviourMadeDuringUpdateStartsNextFrame) {
    auto* s = GameObject::Create("spawner")->AddComponent<Spawner>();
    engine.Step();
    ASSERT_NE(s->made, nullptr);
    EXPECT_EQ(s->made->starts, 0);
    EXPECT_EQ(s->made->updates, 0);
    engine.Step();
    EXPECT_EQ(s->made->starts, 1);
    EXPECT_EQ(s->made->updates, 1);
}

TEST_F(BehaviourTest, ErrorInOneUpdateIsLoggedAndOthersGoOn) {
    Named* before = make("before", -1);
    auto* thrower = GameObject::Create("thrower")->AddComponent<Thrower>();
    Named* after = make("after", 1);
    LogCapture log;
    engine.RunFrames(2);
    EXPECT_EQ(before->updates, 2);
    EXPECT_EQ(after->updates, 2);
    EXPECT_EQ(thrower->updates, 2);  // it is called again next frame
    EXPECT_TRUE(log.contains("bad level file"));
    EXPECT_TRUE(log.contains("Thrower"));
    EXPECT_EQ(only(".Late").size(), 4u);  // the rest of the frame ran too
}

namespace {
struct EnableCounter : Behaviour {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};
}  // namespace

TEST_F(BehaviourTest, MovingUnderAnInactiveParentDisablesAndBackEnables) {
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    GameObject* child = GameObject::Create("child");
    auto* c = child->AddComponent<EnableCounter>();
    EXPECT_EQ(c->enables, 1);

    child->transform().SetParent(&hidden->transform());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(c->disables, 1);

    child->transform().SetParent(nullptr);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(c->enables, 2);
}
