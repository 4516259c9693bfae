// 2D physics: falling, one-off forces against mass, kinematic switching, transforms flowing both
// ways, point overlap, and bodies following their object's active state and lifetime.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Pool.h"
#include "engine/Prefab.h"
#include "engine/Rigidbody2D.h"

using namespace engine;

namespace {
const PoolKey kPool("Pool");
// Goes through Engine::Current(), so an engine must be alive when this is called. The key itself
// outlives the engines that the tests build and drop.
SpawnPool& Pool() {
    return Engine::Current().pool().Get(kPool);
}
}  // namespace

namespace {
// The frame length the expected values assume: 60 frames make one second, and a steady force F
// adds F * kStep / mass to the velocity per step.
constexpr float kStep = 1.0f / 60.0f;
}

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    // Bound from engine, so it has to stay declared after it: members are initialised in
    // declaration order.
    Physics2D& physics = engine.physics();

    // The collider is added before the rigidbody here, and the mass is set last, after both are
    // present.
    GameObject* ball(Vector3 at, bool kinematic = false, float mass = 1.0f) {
        GameObject* g = GameObject::Create("ball");
        g->transform().SetPosition(at);
        g->AddComponent<CircleCollider2D>()->radius = 0.25f;
        auto* rb = g->AddComponent<Rigidbody2D>();
        rb->SetKinematic(kinematic);
        rb->SetMass(mass);
        return g;
    }
    // Has no rigidbody, so physics treats it as a static collider unless the test adds one.
    GameObject* disc(Vector3 at, float radius) {
        GameObject* g = GameObject::Create("disc");
        g->transform().SetPosition(at);
        g->AddComponent<CircleCollider2D>()->radius = radius;
        return g;
    }
};

TEST_F(PhysicsTest, DynamicBodyFallsUnderGravity) {
    GameObject* g = ball({2, 10, 3});
    auto* rb = g->GetComponent<Rigidbody2D>();
    engine.RunFrames(60);
    // Box2D's semi-implicit Euler: v = g t, y = -g dt^2 n (n + 1) / 2 after n steps.
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    // With n = 60 the sum is 1830 steps' worth: 9.81 / 3600 * 1830 = 4.987, so the ball ends near
    // 5.013. The continuous formula would give 4.905 fallen, which is outside the tolerance.
    EXPECT_NEAR(g->transform().position().y, 10 - 9.81f * kStep * kStep * 60 * 61 / 2, 1e-3f);
    EXPECT_FLOAT_EQ(g->transform().position().x, 2);
    EXPECT_FLOAT_EQ(g->transform().position().z, 3);  // depth is left alone
}

TEST_F(PhysicsTest, WhatFallsDependsOnBodyAndGravityScale) {
    struct Case {
        const char* what;
        bool body, kinematic;
        float gravityScale;
        float expectedVelocity;  // after one second
    };
    const Case cases[] = {
        {"dynamic", true, false, 1, -9.81f},     {"double gravity", true, false, 2, -19.62f},
        {"no gravity", true, false, 0, 0},       {"kinematic", true, true, 1, 0},
        {"static collider", false, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* g = disc({0, 0}, 0.5f);
        Rigidbody2D* rb = nullptr;
        if (c.body) {
            rb = g->AddComponent<Rigidbody2D>();
            rb->SetKinematic(c.kinematic);
            rb->SetGravityScale(c.gravityScale);
        }
        engine.RunFrames(60);
        if (rb) {
            EXPECT_NEAR(rb->velocity().y, c.expectedVelocity, 1e-3f);
        }
        // This is the one check that the static collider gets, as it has no velocity to read. The
        // falling cases drop about 5 and 10 units, well past the -1 mark, and the others must stay
        // above it.
        EXPECT_EQ(g->transform().position().y < -1, c.expectedVelocity < 0);
        GameObject::Destroy(g);
        // Lets the destruction finish before the next case puts its disc on the same spot.
        engine.Step();
    }
}

TEST_F(PhysicsTest, OneOffForceChangesVelocityByForceTimesStepOverMass) {
    // Without gravity the push is the sole source of velocity, so the expected values need no
    // correction for falling.
    physics.SetGravity({0, 0});
    struct Case {
        float mass;
        ForceMode2D mode;
        Vector2 push;
        Vector2 expected;
    };
    // Force is spread over the step: 30 / 60 / 2 = 0.25 and 120 / 60 / 2 = 1. Impulse leaves the
    // step out: 3 / 2 = 1.5 and 1 / 2 = 0.5.
    const Case cases[] = {
        {2.0f, ForceMode2D::Force, {30, 120}, {30 * kStep / 2, 120 * kStep / 2}},
        {0.25f, ForceMode2D::Force, {-10, 0}, {-10 * kStep / 0.25f, 0}},
        {2.0f, ForceMode2D::Impulse, {3, 1}, {1.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mass);
        // The mass is set before the collider joins: adding a shape must not reset it.
        GameObject* g = GameObject::Create("pushed");
        auto* rb = g->AddComponent<Rigidbody2D>();
        rb->SetMass(c.mass);
        // The box has an area of 9, so a mass worked out from the shape at density 1 would be 9
        // and miss the expected velocities by a wide margin.
        g->AddComponent<BoxCollider2D>()->size = {3, 3};
        engine.Step();
        rb->AddForce(c.push, c.mode);
        engine.Step();
        EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, c.expected.y, 1e-4f);
        engine.RunFrames(5);  // one-off: nothing more is added later
        EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, c.expected.y, 1e-4f);
        GameObject::Destroy(g);
    }
}

TEST_F(PhysicsTest, ForceGivenInsideAPrefabBuilderActsOnTheFirstStep) {
    physics.SetGravity({0, 0});
    Prefab star("star", [](GameObject& g) {
        auto* rb = g.AddComponent<Rigidbody2D>();
        rb->SetMass(0.5f);
        // Given before any step has run and with no collider on the object, so the push has to be
        // kept until the first step. The default mode must act as Force: 60 / 60 / 0.5 = 2, where
        // an impulse would give 120.
        rb->AddForce({60, 0});
    });
    GameObject* g = star.Instantiate({});
    engine.Step();
    EXPECT_NEAR(g->GetComponent<Rigidbody2D>()->velocity().x, 60 * kStep / 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicSwitch) {
    GameObject* g = ball({0, 0}, true);
    auto* rb = g->GetComponent<Rigidbody2D>();
    rb->AddForce({0, 1000});  // kinematic bodies ignore forces
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(g->transform().position().y, 0);

    rb->SetKinematic(false);
    rb->AddForce({0, 100}, ForceMode2D::Force);
    engine.Step();
    // Also shows that the earlier push of 1000 was dropped and not saved up: it would have added
    // 16.7 to the expected 1.5.
    EXPECT_NEAR(rb->velocity().y, (100 - 9.81f) * kStep, 1e-4f);
    // Gravity takes 30 * 9.81 / 60 = 4.9 from the upward 1.5, so the ball is moving down at about
    // 3.4 when it is switched back.
    engine.RunFrames(30);
    float fallen = g->transform().position().y;
    EXPECT_LT(rb->velocity().y, 0);

    // Back to kinematic: it stops where it is, and code moves it from then on.
    rb->SetKinematic(true);
    // Read before any step: the switch itself has to clear the velocity.
    EXPECT_EQ(rb->velocity(), Vector2(0, 0));
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(g->transform().position().y, fallen);
    g->transform().SetPosition({4, 4});
    engine.Step();
    EXPECT_EQ(g->transform().position(), Vector3(4, 4, 0));
}

TEST_F(PhysicsTest, CodeMovingADynamicBodyTeleportsIt) {
    GameObject* g = ball({0, 0});
    engine.RunFrames(10);
    // The new position must win over the one the body holds. Otherwise the step would write the
    // old place, near x = 0, back to the transform.
    g->transform().SetPosition({5, 20});
    engine.Step();
    EXPECT_NEAR(g->transform().position().x, 5, 1e-5f);
    // Eleven steps of gravity give a speed of at most 1.8, or 0.03 units in this one step, so 0.1
    // leaves room for the fall and still rules out the old place.
    EXPECT_NEAR(g->transform().position().y, 20, 0.1f);
    EXPECT_LT(g->transform().position().y, 20);  // and keeps falling from there
}

TEST_F(PhysicsTest, FallingBodyLandsOnAStaticCollider) {
    GameObject* floor = GameObject::Create("floor");
    floor->transform().SetPosition({0, -1});
    floor->AddComponent<BoxCollider2D>()->size = {10, 1};
    GameObject* g = ball({0, 2});
    // The ball's edge has 2.25 units to fall, which takes about 0.7 seconds. The rest of the three
    // seconds lets it settle.
    engine.RunFrames(180);
    // Resting on the floor's top at y = -0.5 with its 0.25 radius, within Box2D's slop.
    EXPECT_NEAR(g->transform().position().y, -0.25f, 0.02f);

    // A trigger senses but does not hold.
    floor->GetComponent<BoxCollider2D>()->isTrigger = true;
    // Setting the field has to be enough to release a ball already at rest. Half a second of
    // falling covers about 1.27 units, from -0.25 to about -1.5, which a ball still held by the
    // floor could not reach.
    engine.RunFrames(30);
    EXPECT_LT(g->transform().position().y, -1);
}

TEST_F(PhysicsTest, OverlapPointHitsAndMisses) {
    GameObject* round = disc({1, 1}, 0.5f);
    GameObject* box = GameObject::Create("box");
    box->transform().SetPosition({-3, 0});
    auto* bc = box->AddComponent<BoxCollider2D>();
    bc->size = {2, 1};
    // Puts the box's centre at (-3, 1), so it covers x from -4 to -2 and y from 0.5 to 1.5. The
    // point (-3, 0.4) lies within the object's unshifted box but below the shifted one.
    bc->offset = {0, 1};
    GameObject* scaled = disc({10, 0}, 0.5f);
    // Doubles the radius to 1, so the disc reaches from x = 9 to x = 11.
    scaled->transform().SetLocalScale({2, 2, 1});

    struct Case {
        Vector2 point;
        GameObject* expected;
    };
    // The points sit just inside or just outside an edge. (1.4, 1.4) is within the round disc's
    // bounding square but 0.57 from its centre, so it misses only if the true circle is tested.
    const Case cases[] = {
        {{1.4f, 1}, round},      {{1.6f, 1}, nullptr}, {{1, 1.49f}, round},
        {{1.4f, 1.4f}, nullptr}, {{-3.9f, 1.4f}, box}, {{-3, 0.4f}, nullptr},
        {{-1.9f, 1}, nullptr},   {{10.9f, 0}, scaled}, {{11.1f, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        Collider2D* hit = physics.OverlapPoint(c.point);
        EXPECT_EQ(hit ? hit->gameObject() : nullptr, c.expected);
    }
    EXPECT_TRUE(round->GetComponent<Collider2D>()->OverlapPoint({0.6f, 1}));
    EXPECT_FALSE(round->GetComponent<Collider2D>()->OverlapPoint({0.4f, 1}));
}

TEST_F(PhysicsTest, OverlapFollowsMovesAndShapeChangesWithoutAStep) {
    GameObject* g = disc({0, 0}, 0.5f);
    g->transform().SetPosition({5, 5});
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    EXPECT_NE(physics.OverlapPoint({5, 5}), nullptr);
    g->GetComponent<CircleCollider2D>()->radius = 2;
    // 1.5 from the centre: outside the old radius of 0.5, inside the new one of 2.
    EXPECT_NE(physics.OverlapPoint({6.5f, 5}), nullptr);

    // A child collider follows its parent.
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->transform().SetLocalPosition({1, 0, 0});
    child->AddComponent<BoxCollider2D>();
    parent->transform().SetPosition({-5, -5});
    // The parent at (-5, -5) plus the child's local (1, 0) puts the box's centre here.
    Collider2D* hit = physics.OverlapPoint({-4, -5});
    EXPECT_EQ(hit ? hit->gameObject() : nullptr, child);

    // And keeps following it once it has been looked at: moved, grown, turned, with a kinematic
    // body under the same parent going along.
    GameObject* rider = ball({0, 0}, true);
    rider->transform().SetParent(&parent->transform(), false);
    rider->transform().SetLocalPosition({0, 2, 0});
    // Places the rider and its body first, so the changes below act on a body already in the world
    // and not on a fresh one.
    engine.Step();
    parent->transform().SetPosition({5, -5});
    EXPECT_EQ(physics.OverlapPoint({-4, -5}), nullptr);
    hit = physics.OverlapPoint({6, -5});
    EXPECT_EQ(hit ? hit->gameObject() : nullptr, child);
    parent->transform().SetLocalScale({3, 3, 1});
    // The centre is at 5 + 3 = 8 and the half width is 1.5, so the box ends at x = 9.5.
    hit = physics.OverlapPoint({9.4f, -5});  // the unit box now 3 wide, its centre 3 to the right
    EXPECT_EQ(hit ? hit->gameObject() : nullptr, child);
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    // The quarter turn swings the child's offset from (3, 0) to (0, 3), so its centre goes from
    // (8, -5) to (5, -2).
    hit = physics.OverlapPoint({5, -2});
    EXPECT_EQ(hit ? hit->gameObject() : nullptr, child);
    engine.Step();
    // Read from Box2D itself, to show that the step carried the parent's changes into the body:
    // local (0, 2) becomes (0, 6), then (-6, 0), and added to (5, -5) gives (-1, -5).
    const b2Vec2 at = rider->GetComponent<Rigidbody2D>()->body()->GetPosition();
    EXPECT_NEAR(at.x, -1, 1e-4f);  // 2 up, scaled by 3 and turned a quarter to the left
    EXPECT_NEAR(at.y, -5, 1e-4f);
}

TEST_F(PhysicsTest, OverlapPrefersTheNearestAndCanListAll) {
    // A lower z is nearer. The discs are made in neither near-to-far nor far-to-near order, so
    // creation order cannot produce the expected result.
    GameObject* back = disc({0, 0, 5}, 1);
    GameObject* front = disc({0, 0, -1}, 1);
    GameObject* middle = disc({0, 0, 0}, 1);
    EXPECT_EQ(physics.OverlapPoint({0.5f, 0})->gameObject(), front);
    auto all = physics.OverlapPointAll({0.5f, 0});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->gameObject(), front);
    EXPECT_EQ(all[1]->gameObject(), middle);
    EXPECT_EQ(all[2]->gameObject(), back);

    front->layer = 5;
    // The mask has every bit set but bit 5, so the front disc is skipped and the next nearest is
    // found. The layer change counts without a step.
    EXPECT_EQ(physics.OverlapPoint({0.5f, 0}, ~(1 << 5))->gameObject(), middle);
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedObjectsAreNotQueried) {
    GameObject* g = disc({0, 0}, 1);
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = disc({3, 0}, 1);
    child->transform().SetParent(&parent->transform());

    g->SetActive(false);
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    EXPECT_FALSE(g->GetComponent<Collider2D>()->OverlapPoint({0, 0}));
    g->SetActive(true);
    EXPECT_NE(physics.OverlapPoint({0, 0}), nullptr);

    parent->SetActive(false);
    EXPECT_EQ(physics.OverlapPoint({3, 0}), nullptr);
    parent->SetActive(true);
    EXPECT_NE(physics.OverlapPoint({3, 0}), nullptr);

    g->GetComponent<Collider2D>()->SetEnabled(false);
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    // Enabled again so that the last check of this test depends on the destruction alone.
    g->GetComponent<Collider2D>()->SetEnabled(true);

    // An object made inactive before its collider is added never enters the world.
    GameObject* dormant = GameObject::Create("dormant");
    dormant->SetActive(false);
    dormant->AddComponent<CircleCollider2D>()->radius = 1;
    // Moved while inactive, so activation has to place the collider where the transform is by
    // then.
    dormant->transform().SetPosition({-6, 0});
    EXPECT_EQ(physics.OverlapPoint({-6, 0}), nullptr);
    dormant->SetActive(true);
    EXPECT_NE(physics.OverlapPoint({-6, 0}), nullptr);

    GameObject::Destroy(g);
    // No step in between: a destroyed object must drop out of queries at once.
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
}

TEST_F(PhysicsTest, BodiesLeaveTheWorldWithTheirComponentsAndObjects) {
    // The counts below are relative to this, so they do not depend on what a new world already
    // holds.
    const int before = physics.bodyCount();
    GameObject* lone = disc({0, 0}, 1);  // a static body of its own
    GameObject* moving = ball({5, 0});   // one body for the collider and the rigidbody
    EXPECT_EQ(physics.bodyCount(), before + 2);

    // Removing only the rigidbody leaves the collider standing as a static one.
    moving->RemoveComponent(moving->GetComponent<Rigidbody2D>());
    engine.RunFrames(30);
    // The collider's static body takes the place of the removed one, so the count is unchanged,
    // and 30 frames of gravity leave the object at y = 0.
    EXPECT_EQ(physics.bodyCount(), before + 2);
    EXPECT_EQ(moving->transform().position().y, 0);
    EXPECT_NE(physics.OverlapPoint({5, 0}), nullptr);

    // Removing a collider takes its shape out.
    lone->RemoveComponent(lone->GetComponent<Collider2D>());
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    // With its collider gone and no rigidbody, the lone object has no reason to keep a body.
    EXPECT_EQ(physics.bodyCount(), before + 1);

    GameObject::Destroy(moving);
    GameObject::Destroy(lone);
    engine.Step();
    EXPECT_EQ(physics.bodyCount(), before);
}

TEST_F(PhysicsTest, PooledBodyComesBackAtRestWhereItIsSpawned) {
    Prefab bubble("bubble", [](GameObject& g) {
        g.AddComponent<CircleCollider2D>()->radius = 0.3f;
        g.AddComponent<Rigidbody2D>();
    });
    Transform* t = Pool().Spawn(bubble, {0, 0});
    engine.RunFrames(30);
    // Makes sure there is speed to lose: half a second of falling gives about -4.9.
    ASSERT_LT(t->GetComponent<Rigidbody2D>()->velocity().y, -1);
    Pool().Despawn(t->gameObject());
    engine.RunFrames(5);

    Transform* again = Pool().Spawn(bubble, {7, 7});
    // Without the same instance coming back, the checks below would say nothing about reuse.
    ASSERT_EQ(again, t);
    auto* rb = t->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb->velocity(), Vector2(0, 0));
    // Kinematic, so gravity cannot shift it during the step and the position can be compared
    // exactly.
    rb->SetKinematic(true);
    engine.Step();
    EXPECT_EQ(t->position(), Vector3(7, 7, 0));
    EXPECT_NE(physics.OverlapPoint({7.2f, 7}), nullptr);
}

TEST_F(PhysicsTest, DynamicBodyRotationComesBackToTheTransform) {
    physics.SetGravity({0, 0});
    GameObject* g = ball({0, 0});
    auto* rb = g->GetComponent<Rigidbody2D>();
    rb->SetAngularVelocity(90);
    // 90 degrees per second for one second gives a quarter turn.
    engine.RunFrames(60);
    EXPECT_NEAR(g->transform().eulerZ(), 90, 0.5f);
    rb->SetFreezeRotation(true);
    rb->SetAngularVelocity(90);
    float before = g->transform().eulerZ();
    // Half a second at that speed would add 45 degrees if the freeze did not hold.
    engine.RunFrames(30);
    EXPECT_FLOAT_EQ(g->transform().eulerZ(), before);
}
