// Bubble: kind and look, unlinking from the board, thawing, retirement and the flight step.
#include "game/board/Bubble.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "game/board/BubbleTemplateManager.h"
#include "game/board/IBoardEvents.h"
#include "game/board/IBubbleBoard.h"
#include "game/board/ShotPath.h"
#include "game/core/BubbleKinds.h"
#include "game/core/EffectsPool.h"
#include "game/core/Registered.h"
#include "game/motion/EffectController.h"
#include "game/motion/MovingQueue.h"

using engine::GameObject;
using engine::Vector3;

namespace {
// The field and the bubble size as they stand before a game scene fits them to its screen.
const GlobalReset kResetField{[] {
    IBubbleBoard::Field = PlayField{};
    Bubble::BUBBLE_RADIUS = 0.47f;
    Bubble::BUBBLE_COLLIDE_RADIUS = 0.365f;
    Bubble::BUBBLE_SCALE = 0.72f;
}};
}  // namespace

void Bubble::Awake() {
    isThundered = false;
    markedToKill = false;
    movingQueue = GetComponent<MovingQueue>();
}

void Bubble::Start() {
    isMoving = false;
    events = Registered<IBoardEvents>::Get();
}

// Colour looks come from the pool and the others are plain instances, so the pool is asked which
// way to let go. After a plain Destroy the reference is not reset here; SetBubbleColor and
// OnDespawn overwrite or clear it straight after.
void Bubble::ReleaseShowingPart() {
    GameObject* part = ShowingPart.get();
    if (!part) return;
    engine::SpawnPool& pool = EffectsPool();
    if (pool.IsSpawned(part)) {
        pool.Despawn(part);  // also takes it from under this bubble
        // Overlays hung under a pooled look must go, or the next bubble to get that look would
        // wear them. The list is a copy, so destroying children can't upset the loop.
        std::vector<engine::Transform*> under = part->transform().children();
        for (engine::Transform* c : under) GameObject::Destroy(c->gameObject());
        ShowingPart.reset();
    } else {
        GameObject::Destroy(part);
    }
}

// Gives null when the code has no template, which leaves the bubble without that overlay. The
// scale is set after the parenting so that it is relative to the new parent.
GameObject* Bubble::MakeOverlay(int code, Vector3 offset, engine::Transform* parent) {
    engine::PrefabRef t = BubbleTemplateManager::GetTemplate(code, 0);
    if (!t) return nullptr;
    GameObject* overlay = t->Instantiate(transform()->position() + offset);
    overlay->transform().SetParent(parent, true);
    overlay->transform().SetLocalScale(Vector3::one());
    return overlay;
}

void Bubble::SetBubbleColor(int id, int specialDigit, int animateTouch) {
    ReleaseShowingPart();
    ID = id;
    special = specialDigit;

    engine::PrefabRef t = BubbleTemplateManager::GetTemplate(id, 0);
    GameObject* part = nullptr;
    if (t) {
        Vector3 at = transform()->position();
        part = BubbleKind::IsColour(id) ? EffectsPool().Spawn(t, at)->gameObject() : t->Instantiate(at);
        part->transform().SetPosition(at);
        part->transform().SetParent(transform(), true);
    }
    ShowingPart = part;

    // Overlays hang under the look when there is one, and so leave with it in ReleaseShowingPart;
    // without a look they hang under the bubble itself.
    engine::Transform* overlayParent = part ? &part->transform() : transform();
    // A new overlay replaces the one the bubble wears. The coat left by a thaw hangs under the
    // bubble itself, not under the look released above, so it would outlive both.
    if (specialDigit >= BubbleSpecial::FROZEN && specialDigit <= BubbleSpecial::FROZEN_THUNDER && AccessoryPart) {
        GameObject::Destroy(AccessoryPart.get());
        AccessoryPart.reset();
    }
    switch (specialDigit) {
        case BubbleSpecial::FROZEN:
        case BubbleSpecial::FROZEN_TWICE:
            // The digit doubles as the number of frost layers, which Defrost counts down.
            FrostedState = specialDigit;
            AccessoryPart = MakeOverlay(BubbleKind::FROST_OVERLAY - BubbleSpecial::FROZEN + specialDigit, {0, 0, -0.1f},
                                        overlayParent);
            break;
        case BubbleSpecial::THUNDER:
            isThundered = true;
            AccessoryPart = MakeOverlay(BubbleKind::THUNDER_OVERLAY, {0, 0, -0.1f}, overlayParent);
            break;
        case BubbleSpecial::FROZEN_THUNDER:
            FrostedState = 1;
            isThundered = true;
            // The thunder overlay isn't remembered: AccessoryPart must hold the frost, because
            // that is what Defrost destroys, leaving the thunder to show.
            MakeOverlay(BubbleKind::THUNDER_OVERLAY, {0, 0, -0.1f}, overlayParent);
            AccessoryPart = MakeOverlay(BubbleKind::FROST_OVERLAY, {0, 0, -0.2f}, overlayParent);
            break;
        // Other digits leave the frost count, the thunder flag and AccessoryPart alone. Defrost
        // relies on this when it recolours a bubble that still has a layer left.
        default:
            break;
    }

    if (animateTouch == 1 && part) {
        if (auto* animator = part->GetComponent<engine::Animator>()) {
            animator->SetEnabled(true);
            animator->Play("Touched");
        }
    }
    SetPartVisible();
}

void Bubble::SetPartVisible() {
    if (ShowingPart) ShowingPart->transform().SetLocalScale(Vector3::one());
}

// Only drops the references to the look, the overlay and the effect without destroying them, so
// whoever calls this must release those objects first.
void Bubble::ResetBubbleProperties() {
    counterID = 0;
    special = 0;
    _positionX = -1;
    _positionY = -1;
    rootDelay.reset();
    dieDelayCount = 0;
    touchedBubble.reset();
    KillID = 0;
    FrostedState = 0;
    isThundered = false;
    markedToKill = false;
    isMoving = false;
    falling = false;
    animStarted = false;
    ShowingPart.reset();
    AccessoryPart.reset();
    MovingEffect.reset();
    ID = 0;
    linkedBubbles.clear();
}

// Takes this bubble out of its neighbours' lists but keeps its own list, which the thaw below
// still needs. Only a killed bubble that isn't see-through thaws its neighbours.
void Bubble::DisconnectBubble(bool isKilled) {
    for (auto& n : linkedBubbles) {
        if (!n) continue;
        std::erase_if(n->linkedBubbles, [this](const engine::Ref<Bubble>& r) { return r.get() == this; });
    }
    if (BubbleKind::IsSeeThrough(ID)) return;
    if (!isKilled) return;
    // Copy: a thaw may recolour a neighbour, which never touches this list, but stay safe.
    std::vector<engine::Ref<Bubble>> around = linkedBubbles;
    for (auto& n : around)
        if (n && n->FrostedState > 0) n->Defrost(ID);
}

// Removes one layer. A bubble frozen twice goes from 2 to 1, gets the single frost overlay and
// takes the colour of the killed neighbour; the next kill brings it to 0 and leaves it bare.
void Bubble::Defrost(int newID) {
    if (FrostedState <= 0) return;
    // Held before AccessoryPart is replaced below, as the old coat would otherwise be lost and
    // stay on the bubble. If there was no coat, the ice effect and the recolouring are skipped
    // too.
    engine::Ref<GameObject> remembered = AccessoryPart;
    --FrostedState;
    // The new coat hangs under the bubble, not the look, because the recolouring below releases
    // the look and everything under it.
    if (FrostedState > 0)
        AccessoryPart = MakeOverlay(BubbleKind::FROST_OVERLAY - 1 + FrostedState, {0, 0, -0.1f}, transform());
    if (!remembered) return;

    EffectController* effects = Registered<EffectController>::Get();
    if (effects && effects->iceBreak) {
        engine::SpawnPool& pool = EffectsPool();
        engine::Transform* fx = pool.Spawn(effects->iceBreak, transform()->position());
        if (fx) pool.Despawn(fx->gameObject(), 1.0f);
    }
    GameObject::Destroy(remembered.get());
    // A thundered bubble keeps its own kind, and so does one thawed by a kill that isn't a colour.
    if (BubbleKind::IsColour(newID) && !isThundered) {
        ID = newID;
        SetBubbleColor(newID, 0, 0);
    }
}

void Bubble::Deactive() {
    EffectsPool().Despawn(gameObject());
}

void Bubble::OnDespawn() {
    ReleaseShowingPart();
    // Needed apart from the look, since a coat left by a thaw hangs under the bubble. The reset
    // comes last because it forgets both references.
    if (AccessoryPart) GameObject::Destroy(AccessoryPart.get());
    ResetBubbleProperties();
}

// Velocity is the distance covered per call, with no frame time in it. Trace in ShotTracer repeats
// this order of move, wall test and bounce, so a change here must be made there too or the planner
// will predict other landings.
void Bubble::UpdateMove() {
    if (!isMoving) return;
    Vector3 p = transform()->position() + Vector3(velocity.x, velocity.y, 0);
    transform()->SetPosition(p);
    // Without a delegate nothing tests the walls, and the bubble flies straight on.
    if (!motionDelegate) return;
    int code = motionDelegate(p, this);
    // A bounce can change both the position and the velocity, so the position is written again and
    // the fire turned to the new heading.
    if (ShotPath::Bounce(code, p, velocity, ShotPath::FieldWalls())) {
        transform()->SetPosition(p);
        UpdateFireRotation();
    }
}

// Set the velocity before calling this: the fire takes its angle from it here, and after that
// UpdateMove turns it only on a bounce.
void Bubble::AttachFire() {
    engine::PrefabRef fire = Registered<BubbleTemplateManager>::Get()
                                 ? Registered<BubbleTemplateManager>::Get()->RocketFireTemplate
                                 : nullptr;
    if (!fire) return;
    engine::Transform* t = EffectsPool().Spawn(fire, transform()->position());
    if (!t) return;
    MovingEffect = t->gameObject();
    t->SetParent(transform(), false);
    t->SetLocalPosition(Vector3::zero());
    UpdateFireRotation();
}

void Bubble::UpdateFireRotation() {
    if (!MovingEffect) return;
    // The fire is unrotated when the shot flies straight up: 90 - 90 = 0. A shot flying right
    // gives 0 - 90 = -90.
    MovingEffect->transform().SetEulerZ(std::atan2(velocity.y, velocity.x) * engine::kRad2Deg - 90.0f);
}
