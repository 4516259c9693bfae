// The scene decorations: falling stars that come back at the top, drifting layers that wrap, the
// text-colour adapter, the animation-event operations and the random game background.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/Animation.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Render.h"
#include "engine/Rigidbody2D.h"
#include "game/motion/DisableAnimator.h"
#include "game/motion/GameSceneRandomizeControl.h"
#include "game/motion/MeshAnimationAdapter.h"
#include "game/motion/ParallaxScrolling.h"
#include "game/motion/StarParticle.h"

using namespace engine;

// The first Step places the star. Each round then checks that placement and pushes the star below
// the screen, so the next round examines a fresh one. The fixed seed keeps the drawn sizes and
// heights the same on every run.
TEST(StarParticle, AStarThatFellBelowTheScreenComesBackAtTheTopAnew) {
    Engine engine;
    Random::InitState(4);
    Canvas* canvas = Canvas::Create("c");
    RectTransform* rt = RectTransform::Create("star", canvas->transform());
    auto* body = rt->gameObject()->AddComponent<Rigidbody2D>();
    auto* star = rt->gameObject()->AddComponent<StarParticle>();
    engine.Step();
    for (int round = 0; round < 5; ++round) {
        Vector2 p = rt->anchoredPosition();
        float size = rt->sizeDelta().x;
        EXPECT_NEAR(p.x, 0, 3) << "at x 0, one frame of its push ago";
        EXPECT_GE(p.y, 199.0f);  // one frame of falling at most
        EXPECT_LE(p.y, 299.0f);
        EXPECT_EQ(size, std::floor(size)) << "a whole size";
        // 50 is also where the mass formula reaches zero, so the floor of 0.0001 takes over there.
        // A star of size 20 weighs (1 - 0.4) * 0.5 = 0.3. One unit of size changes the mass by
        // 0.01, so the tolerance of 0.011 lets the two differ by about one unit.
        EXPECT_LE(size, 50.0f);
        // Larger stars are lighter.
        EXPECT_NEAR(body->mass(), std::max((1 - size / 50.0f) * 0.5f, 0.0001f), 0.011f);
        // The x of 37 matters as much as the height: a return that reset only y would fail the
        // next round's check of x against 0.
        rt->SetAnchoredPosition({37, -801});
        engine.Step();
        EXPECT_GT(rt->anchoredPosition().y, 150) << "back at the top in the same frame";
    }
    (void)star;
}

TEST(ParallaxScrolling, ALayerDriftsByAFixedStepAndWrapsInTheSameFrame) {
    struct Case {
        const char* what;
        Vector2 start, velocity;
        bool vertical;
        Vector2 expected;
    };
    // Each layer moves by velocity / 60, so -299.5 becomes -300.5, passes -300 and lands on 300
    // exactly; the overshoot of 0.5 is dropped. With the flag true, x wraps within VerticalLimit;
    // with it false, y wraps within HorizontalLimit.
    const Case cases[] = {
        {"drifts a sixtieth of its speed", {0, 5}, {-60, 0}, true, {-1, 5}},
        {"leftward past the low limit jumps to the high", {-299.5f, 5}, {-60, 0}, true, {300, 5}},
        {"rightward past the high limit jumps to the low", {299.5f, 5}, {60, 0}, true, {-300, 5}},
        {"the other axis wraps between the horizontal limits", {3, -99.5f}, {0, -60}, false, {3, 100}},
    };
    for (const Case& c : cases) {
        Engine engine;
        RectTransform* rt = RectTransform::Create("layer", Canvas::Create("c")->transform());
        rt->SetAnchoredPosition(c.start);
        auto* p = rt->gameObject()->AddComponent<ParallaxScrolling>();
        p->Velocity = c.velocity;
        p->VerticalParallax = c.vertical;
        // The two ranges differ so that mixing them up shows: the last case reaches y -100.5,
        // which would not wrap within 300.
        p->VerticalLimit = {-300, 300};
        p->HorizontalLimit = {-100, 100};
        engine.Step();
        EXPECT_NEAR(rt->anchoredPosition().x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(rt->anchoredPosition().y, c.expected.y, 1e-3f) << c.what;
    }
}

TEST(Decorations, TheAdapterRecoloursItsTextAndTheBackgroundIsOneOfTheGiven) {
    Engine engine;
    GameObject* obj = GameObject::Create("label");
    auto* mesh = obj->AddComponent<TextMesh>();
    // Red must be set before the first Step, when the adapter takes over the text's colour. After
    // that the copying runs the other way, from adapter to text.
    mesh->color = Color::red();
    auto* adapter = obj->AddComponent<MeshAnimationAdapter>();
    engine.Step();
    EXPECT_EQ(adapter->color, Color::red()) << "it starts from the text's colour";
    adapter->color = Color::green();
    engine.Step();
    EXPECT_EQ(mesh->color, Color::green());

    std::vector<SpriteRef> sprites;
    for (int i = 0; i < 3; ++i) sprites.push_back(std::make_shared<Sprite>());
    // Sprites are told apart by address, since all three are otherwise identical.
    std::set<const Sprite*> seen;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        Random::InitState(seed);
        SpriteRenderer* r = nullptr;
        {
            // The choice is made when the object wakes, after the scene has set its fields.
            Engine::ConstructionScope scope;
            GameObject* back = GameObject::Create("back");
            r = back->AddComponent<SpriteRenderer>();
            auto* pick = back->AddComponent<GameSceneRandomizeControl>();
            pick->imageBackground = r;
            pick->spriteBackground = sprites;
        }
        // The sprite can be read only once the scope has closed, because the object wakes then.
        ASSERT_NE(r->sprite, nullptr);
        seen.insert(r->sprite.get());
    }
    EXPECT_EQ(seen.size(), 3u) << "every background comes up";
}

TEST(DisableAnimator, StopsAnimationsRemovesOrSwitchesOffItsObject) {
    Engine engine;
    GameObject* obj = GameObject::Create("fx");
    auto* anim = obj->AddComponent<Animation>();
    auto* d = obj->AddComponent<DisableAnimator>();
    engine.Step();
    d->disableAnimator();
    EXPECT_FALSE(anim->enabled());
    d->DisableSelf();
    EXPECT_FALSE(obj->activeSelf());
    // The Ref turns false when the object is destroyed, where a raw pointer would dangle. The
    // object is already switched off here, so the delayed removal has to work on an inactive
    // object too.
    Ref<GameObject> ref(obj);
    d->Suicide();
    engine.Step();
    EXPECT_TRUE(ref) << "0.1 s later, not at once";
    // Nine frames in all make 0.15 s, safely past the delay of 0.1 s.
    for (int i = 0; i < 8; ++i) engine.Step();
    EXPECT_FALSE(ref);
}
