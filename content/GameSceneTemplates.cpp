// GameSceneTemplates: what each template of the game scene is made of.
#include "content/GameSceneTemplates.h"

#include <cmath>
#include <string>

#include "content/BubbleArt.h"
#include "content/EffectsArt.h"
#include "engine/AnimationClip.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Rigidbody2D.h"
#include "engine/SkeletonAnimation.h"
#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"
#include "game/board/ColourSymbol.h"
#include "game/motion/MovingQueue.h"

using engine::GameObject;
using engine::PrefabRef;
using engine::SpriteRef;
using engine::Vector3;

namespace {

// Bubbles sit on their own layer so that the aiming and swap areas can be queried apart from them.
constexpr int kBubbleLayer = 8;

// Takes the sprite by value and moves it into the new renderer. Order 0 is the plain look of a
// bubble; the burst effects pass 5 to be drawn over it.
engine::SpriteRenderer* Draw(GameObject& obj, SpriteRef sprite, int order = 0) {
    auto* r = obj.AddComponent<engine::SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->sortingOrder = order;
    return r;
}

// The child is placed and scaled relative to its parent, so a later change to the parent's scale
// carries it along. The scale is uniform in x and y, while z stays 1.
GameObject* Child(GameObject& parent, const std::string& name, Vector3 local, float scale = 1.0f) {
    GameObject* c = GameObject::Create(name, &parent.transform());
    c->transform().SetLocalPosition(local);
    c->transform().SetLocalScale({scale, scale, 1});
    return c;
}

// A second picture on the bubble's shown part, drawn over the bubble, shown with the player's
// setting; not a child object, since what hangs under a part is the bubble's frost and thunder and
// goes when the part goes back to the pool. A spreading bubble carries the symbol of the colour it
// spreads.
void AddSymbol(GameObject& bubble, int slot) {
    auto* symbol = bubble.AddComponent<ColourSymbol>();
    symbol->symbol = Draw(bubble, BubbleArt::Symbol(slot), 1);
}

// The painter is passed as a function and called inside the maker, so building the template paints
// nothing yet. It suits pictures that need no argument; kinds with an index get their own lambda
// in Make.
PrefabRef Look(const std::string& name, SpriteRef (*paint)()) {
    return engine::MakePrefab(name, [paint](GameObject& obj) { Draw(obj, paint()); });
}

// Builds a looping clip that moves its object up and down around local y 0 and can stretch it in
// time with the move. It writes x and y outright, so the animated object must have its rest place
// at the parent's origin; z is kept because it sets the depth.
engine::AnimationClip Bob(const std::string& name, float length, float lift, float squash) {
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.wrapMode = engine::WrapMode::Loop;
    clip.apply = [length, lift, squash](GameObject& o, float t) {
        // One full sine wave per loop, so the last frame meets the first. With a length of 1.6 the
        // wave peaks at t = 0.4, where a lift of 0.012 puts the object at y = 0.012.
        float s = std::sin(t / length * 2.0f * engine::kPi);
        o.transform().SetLocalPosition({0, lift * s, o.transform().localPosition().z});
        Vector3 sc = o.transform().localScale();
        // The x scale serves as the rest size because this clip never alters its magnitude; taking
        // y instead would compound the squash frame after frame. An x scale near zero falls back
        // to 1, so the object can't stay collapsed.
        float k = std::fabs(sc.x) > 1e-4f ? sc.x : 1.0f;
        o.transform().SetLocalScale({k, k * (1.0f + squash * s), 1});
    };
    return clip;
}

// A single swell: half a sine wave takes the scale from 1 to 1.25 at 0.3 seconds and back to 1 at
// 0.6. The scale is set outright, so the object is expected to rest at scale 1.
engine::AnimationClip Chomp(const std::string& name) {
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = 0.6f;
    clip.wrapMode = engine::WrapMode::Once;
    clip.apply = [](GameObject& o, float t) {
        float s = 1.0f + 0.25f * std::sin(t / 0.6f * engine::kPi);
        o.transform().SetLocalScale({s, s, 1});
    };
    return clip;
}

PrefabRef MonsterLook(int kind) {
    return engine::MakePrefab("Monster" + std::to_string(kind + 1), [kind](GameObject& obj) {
        Draw(obj, BubbleArt::Monster(kind));
        // The face rides on the first child of the first child, where its animation is looked for.
        GameObject* face = Child(obj, "Face", {0, 0, -0.01f});
        GameObject* eyes = Child(*face, "Eyes", {0, 0, -0.01f});
        Draw(*eyes, BubbleArt::MonsterEyes(kind));
        auto* anim = face->AddComponent<engine::SkeletonAnimation>();  // moves and scales the eyes with it
        anim->AddClip(Bob("status1", 1.6f, 0.012f, 0.0f));
        anim->AddClip(Chomp("status2"));
        anim->startingAnimation = "status1";
        anim->startingLoop = true;
    });
}

// The glass and its shine share sorting order 0, so depth sets the layers apart: glass at 0, bird
// at -0.01, shine at -0.02. The bird must be created before the shine to remain the first child.
PrefabRef DragonLook(int kind) {
    return engine::MakePrefab("DragonBubble" + std::to_string(kind + 1), [kind](GameObject& obj) {
        Draw(obj, BubbleArt::DragonGlass(kind));
        // The bird is the first child: it is let out of the bubble when the bubble pops.
        GameObject* bird = Child(obj, "Bird", {0, 0, -0.01f}, 0.85f);
        EffectsArt::DressBird(*bird, BubbleArt::Bird(kind));
        GameObject* shine = Child(obj, "Shine", {0, 0, -0.02f});
        Draw(*shine, BubbleArt::DragonShine());
    });
}

PrefabRef BurstEffect(const std::string& name, engine::Color tint, float scale) {
    return engine::MakePrefab(name, [tint, scale](GameObject& obj) {
        Draw(obj, BubbleArt::Burst(tint), 5);
        obj.transform().SetLocalScale({scale, scale, 1});
    });
}

// The maker keeps its own copy of the bubble reference, so that reference must already be filled
// in when this is called.
PrefabRef BoardTemplate(const std::string& name, const PrefabRef& bubble) {
    return engine::MakePrefab(name, [bubble](GameObject& obj) {
        auto* board = obj.AddComponent<BubbleBoard>();
        board->BubbleTemplate = bubble;
        board->movingspeed = 0.03f;
    });
}

GameSceneTemplates Make() {
    GameSceneTemplates t;
    t.bubble = engine::MakePrefab("Bubble", [](GameObject& obj) {
        obj.layer = kBubbleLayer;
        auto* body = obj.AddComponent<engine::Rigidbody2D>();
        body->SetKinematic(true);
        // Falling and thrown bubbles: a light body that a one-off push sends well up.
        body->SetMass(0.7f);
        body->SetGravityScale(1.2f);
        body->SetFreezeRotation(true);
        auto* collider = obj.AddComponent<engine::CircleCollider2D>();
        collider->radius = BubbleArt::BUBBLE_UNITS / 2.0f;
        // Bubbles never push one another: falling ones pass through the board and each other.
        collider->isTrigger = true;
        obj.AddComponent<MovingQueue>();
        obj.AddComponent<Bubble>();
    });
    t.puzzleBoard = BoardTemplate("BoardPuzzle", t.bubble);
    t.endlessBoard = BoardTemplate("BoardEndless", t.bubble);

    for (int slot = 0; slot < 6; ++slot) {
        t.normal.push_back(engine::MakePrefab("Bubble" + std::to_string(slot), [slot](GameObject& obj) {
            Draw(obj, BubbleArt::ColourBubble(slot));
            AddSymbol(obj, slot);
        }));
        t.spreading.push_back(engine::MakePrefab("SpreadingBubble" + std::to_string(slot), [slot](GameObject& obj) {
            Draw(obj, BubbleArt::SpreadingBubble(slot));
            AddSymbol(obj, slot);
        }));
    }
    t.monsters = {MonsterLook(0), MonsterLook(1)};
    t.blackHole = Look("BlackHole", &BubbleArt::BlackHole);
    t.transparent = Look("TransparentBubble", &BubbleArt::Transparent);
    t.coin = Look("CoinBubble", &BubbleArt::Coin);
    for (int kind = 0; kind < 2; ++kind)
        t.lockers.push_back(engine::MakePrefab("Locker" + std::to_string(kind + 1),
                                               [kind](GameObject& obj) { Draw(obj, BubbleArt::Locker(kind)); }));
    for (int kind = 0; kind < 5; ++kind) t.dragons.push_back(DragonLook(kind));
    // Their pictures are painted with the scene, as every other kind's are (the sprite manager
    // holds those), not in the frame where the board first shows a dragon bubble.
    for (int kind = 0; kind < 5; ++kind) BubbleArt::DragonGlass(kind), BubbleArt::Bird(kind);
    BubbleArt::DragonShine();
    EffectsArt::BirdGlow();
    t.overlays = {
        engine::MakePrefab("Frost1", [](GameObject& obj) { Draw(obj, BubbleArt::Frost(1)); }),
        engine::MakePrefab("Frost2", [](GameObject& obj) { Draw(obj, BubbleArt::Frost(2)); }),
        Look("ThunderMark", &BubbleArt::Thunder),
    };
    t.bomb = Look("Bomb", &BubbleArt::Bomb);
    t.rainbow = Look("Rainbow", &BubbleArt::Rainbow);

    t.starEffect = BurstEffect("StarEffect", {1.0f, 0.9f, 0.3f}, 1.4f);
    for (int kind = 0; kind < 5; ++kind) t.fallingLeaves.push_back(EffectsArt::FallingLeaves(kind));
    t.cure = EffectsArt::Cure();
    t.thunderEffect = EffectsArt::Lightning();
    t.rocketFire = EffectsArt::Trail();
    t.bubbleExplosion = EffectsArt::PopBurst();
    t.bubbleBoom = EffectsArt::BombBlast();
    t.iceBreak = EffectsArt::IceBreak();
    return t;
}

}  // namespace

// The set is made on the first call and shared afterwards; C++ guarantees that this happens once
// even with several threads. Callers get a const reference that stays valid until the process
// ends, and must not expect a fresh set for each scene.
const GameSceneTemplates& GameSceneTemplates::Get() {
    static const GameSceneTemplates templates = Make();
    return templates;
}
