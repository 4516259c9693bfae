// Bubble: the pop, the fall and the throw-up at the end of a game, the pop effect, and the bird a
// dragon bubble lets out. Each retirement ends by returning the bubble to the pool and giving points.
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Tween.h"
#include "game/audio/AudioClipManager.h"
#include "game/board/Bubble.h"
#include "game/board/BubbleTemplateManager.h"
#include "game/board/IBoardEvents.h"
#include "game/core/BubbleKinds.h"
#include "game/core/EffectsPool.h"
#include "game/core/GlobalData.h"
#include "game/core/Registered.h"
#include "game/motion/EffectController.h"
#include "game/motion/SquirrelCounterController.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kPopStep = 0.05f;     // seconds between the rings of a popping group
constexpr float kDragonPause = 3.5f;  // a dragon bubble stays until its bird is well away
constexpr float kEffectLife = 1.0f;

void TakeTrail(Bubble& b) {
    if (!b.MovingEffect) return;
    EffectsPool().Despawn(b.MovingEffect.get());
    b.MovingEffect.reset();
}

// A coin bubble's coin is not part of its pooled look: it goes with the bubble.
void ClearUnder(const engine::Ref<GameObject>& part) {
    if (!part) return;
    std::vector<engine::Transform*> under = part->transform().children();
    for (engine::Transform* c : under) GameObject::Destroy(c->gameObject());
}

BubbleTemplateManager* Templates() {
    return Registered<BubbleTemplateManager>::Get();
}

void SetDynamic(Bubble& b, bool dynamic) {
    if (auto* body = b.GetComponent<engine::Rigidbody2D>()) body->SetKinematic(!dynamic);
}

void Push(Bubble& b, engine::Vector2 force) {
    if (auto* body = b.GetComponent<engine::Rigidbody2D>()) body->AddForce(force);
}

// The bubble that ends a routine may be gone with its scene; nothing is left to retire then.
void Retire(engine::Handle<Bubble>& self, int points) {
    if (!self) return;
    engine::Ref<IBoardEvents> play = self->events;
    self->Deactive();
    if (play) play->PointsScored(points);
}

}  // namespace

engine::Routine Bubble::kill() {
    engine::Handle<Bubble> self(this);
    float pause = POP_WAIT;
    markedToKill = true;
    isMoving = false;
    TakeTrail(*this);

    if (!BubbleKind::IsSeeThrough(ID)) {
        co_await engine::Wait(float(dieDelayCount) * kPopStep);
        if (!self) co_return;
    }

    if (BubbleKind::IsMonster(ID)) {
        if (events) events->ShotSwallowed();
    } else if (ID == BubbleKind::COIN) {
        ClearUnder(ShowingPart);
        if (events) events->CoinReleased(transform()->position());
        AudioClipManager::Play(SoundGame::sfxClick);
    } else {
        if (isThundered) {
            BubbleTemplateManager* m = Templates();
            if (m && m->ThunderEffectTemplate) {
                Vector3 at = transform()->position();
                GameObject* fx = m->ThunderEffectTemplate->Instantiate({0, at.y, at.z});
                if (auto* animator = fx->GetComponent<engine::Animator>()) animator->Play("Thunder");
            }
        }
        // A thunder dragon frees its bird too: the level victory waits for the bird, and a
        // dragon that kept it would leave the won level hanging on an empty board.
        if (BubbleKind::IsDragon(ID)) {
            pause = kDragonPause;
            ActiveBird();
        }
    }

    EffectBubble(ShowingPart.get());
    co_await engine::Wait(pause);
    Retire(self, 20);
}

engine::Routine Bubble::drop() {
    engine::Handle<Bubble> self(this);
    StopAllRoutines();
    markedToKill = true;
    isMoving = false;
    TakeTrail(*this);

    transform()->SetParent(nullptr, true);
    // A dragon cut loose is rescued as surely as one popped: its bird leaves from where it hung.
    if (BubbleKind::IsDragon(ID)) ActiveBird();
    SetDynamic(*this, true);
    Push(*this, {engine::Random::Range(-50.0f, 50.0f), 100.0f});
    if (ID == BubbleKind::COIN) ClearUnder(ShowingPart);

    co_await engine::Wait(1.0f);
    if (!self) co_return;
    SetDynamic(*this, false);
    EffectBubble(ShowingPart.get());

    co_await engine::Wait(1.0f);
    Retire(self, 20);
}

engine::Routine Bubble::shootUp(int point) {
    engine::Handle<Bubble> self(this);
    isMoving = false;
    TakeTrail(*this);
    transform()->SetParent(nullptr, true);
    SetDynamic(*this, true);

    if (GlobalData::gameMode == PUZZLE_MODE)
        Push(*this, {engine::Random::Range(-50.0f, 150.0f), engine::Random::Range(330.0f, 400.0f)});
    else if (GlobalData::gameMode == ENDLESS_MODE)
        Push(*this, {engine::Random::Range(-50.0f, 150.0f), engine::Random::Range(300.0f, 400.0f)});

    co_await engine::Wait(1.0f);
    if (!self) co_return;
    SetDynamic(*this, false);
    EffectBubble(ShowingPart.get());

    co_await engine::Wait(1.0f);
    Retire(self, point);
}

void Bubble::EffectBubble(GameObject* obj) {
    EffectController* effects = Registered<EffectController>::Get();
    if (effects) {
        // The digit decides, not the frost left: a bubble placed frozen always breaks as ice.
        const engine::PrefabRef& t = ID == BubbleKind::BOMB         ? effects->bubbleBoom
                                     : special == 1 || special == 2 ? effects->iceBreak
                                                                    : effects->bubbleExplosion;
        if (engine::Transform* fx = EffectsPool().Spawn(t, transform()->position()))
            EffectsPool().Despawn(fx->gameObject(), kEffectLife);
    }
    if (obj) obj->SetActive(false);
}

void Bubble::ActiveBird() {
    if (!ShowingPart || ShowingPart->transform().childCount() == 0) {
        // No bird to watch fly off: the rescue is complete at once rather than never.
        engine::Debug::LogWarning("bubble: dragon bubble of kind " + std::to_string(ID) + " carries no bird");
        if (events) events->BirdFlownOff();
        return;
    }
    engine::Transform* birdT = ShowingPart->transform().GetChild(0);
    engine::Ref<GameObject> bird = birdT->gameObject();
    birdT->SetParent(nullptr, true);
    AudioClipManager::Play(SoundGame::sfxActiveBird);

    BubbleTemplateManager* m = Templates();
    if (m && m->cure) m->cure->Instantiate(birdT->position());

    int leaves = ID - BubbleKind::DRAGON_FIRST;
    engine::Ref<IBoardEvents> play = events;
    engine::Tween::Scale(birdT, Vector3::one(), 1.0f).OnComplete([bird, leaves, play]() {
        if (!bird) return;
        AudioClipManager::Play(SoundGame::sfxSwingflap);
        engine::Transform* t = &bird->transform();
        Vector3 at = t->position();
        BubbleTemplateManager* m = Templates();
        if (m && leaves >= 0 && leaves < int(m->fallingLeaves.size()) && m->fallingLeaves[leaves])
            m->fallingLeaves[leaves]->Instantiate(at);
        if (auto* anim = bird->GetComponent<engine::SkeletonAnimation>()) anim->SetAnimation(0, "state2", true);
        // The friend it kept safe stays behind with the player, and its face goes to the counter.
        if (m && m->LittleSquirrelTemplate) m->LittleSquirrelTemplate->Instantiate(at);
        SquirrelCounterController::CreateSquirrelFace(at);
        // The path starts where the bird is; the tween puts that point in front itself.
        std::vector<Vector3> path{{0, at.y - 2.0f, 0}, {4, at.y, 0}};
        engine::Tween::MovePath(t, path, 2.5f).SetEase(engine::Ease::OutSine).OnComplete([play]() {
            if (play) play->BirdFlownOff();
        });
    });
}
