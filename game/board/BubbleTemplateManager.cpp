// BubbleTemplateManager: template lookup by kind code, with the per-scene colour rotation.
#include "game/board/BubbleTemplateManager.h"
#include "game/core/BubbleKinds.h"

#include "engine/Random.h"
#include "game/core/Registered.h"

void BubbleTemplateManager::Awake() {
    // 0..9 taken modulo 6 on purpose: rotations 0..3 come up twice as often as 4 and 5.
    colorWarp = engine::Random::Range(0, 10);
    Registered<BubbleTemplateManager>::Set(this);
}

void BubbleTemplateManager::OnDestroy() {
    Registered<BubbleTemplateManager>::Clear(this);
}

// An index outside the list gives null, so a list filled short in the scene shows up as a missing
// template, not as a read past its end.
engine::PrefabRef BubbleTemplateManager::At(const std::vector<engine::PrefabRef>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

// Gives null while no manager is registered, as well as for a code without a template, so callers
// need to handle both.
engine::PrefabRef BubbleTemplateManager::GetTemplate(int id, int unused) {
    BubbleTemplateManager* m = Registered<BubbleTemplateManager>::Get();
    return m ? m->GetBubbleWithID(id, unused) : nullptr;
}

engine::PrefabRef BubbleTemplateManager::GetBubbleWithID(int id, int) const {
    // Six consecutive codes taken modulo 6 never share an entry, so colours stay distinct under
    // each rotation. With colorWarp 9, code 1 takes entry 4 and code 6 takes entry 3.
    if (BubbleKind::IsColour(id)) return At(NormalBubbleTemplates, (id + colorWarp) % 6);
    // Taking off the offset first makes a spreading bubble turn with its colour: code 7 counts as
    // 1 and lands on the same index as code 1.
    if (BubbleKind::IsSpreading(id))
        return At(SpecialBubbleTemplates, (id - BubbleKind::SPREAD_OFFSET + colorWarp) % 6);
    switch (id) {
        case BubbleKind::LOCKER:
            return At(LockersTemplates, 0);
        case BubbleKind::LOCKER_BOMBPROOF:
            return At(LockersTemplates, 1);
        case BubbleKind::MONSTER_SWALLOW:
            return At(MonsterTemplates, 0);
        case BubbleKind::MONSTER:
            return At(MonsterTemplates, 1);
        case BubbleKind::BLACK_HOLE:
            return BlackHoleTemplate;
        case BubbleKind::TRANSPARENT:
            return TransarentTemplate;
        case BubbleKind::COIN:
            return CoinTemplate;
        case BubbleKind::BOMB:
            return BombTemplate;
        case BubbleKind::RAINBOW:
            return RainbowTemplate;
        case BubbleKind::FROST_OVERLAY:
            return At(SpecialTemplates, 0);
        case BubbleKind::FROST_TWICE_OVERLAY:
            return At(SpecialTemplates, 1);
        case BubbleKind::THUNDER_OVERLAY:
            return At(SpecialTemplates, 2);
        default:
            break;
    }
    // Codes 21 to 25 become entries 0 to 4, without rotation.
    if (BubbleKind::IsDragon(id)) return At(DragonBubbleTemplates, id - BubbleKind::DRAGON_FIRST);
    return nullptr;
}

std::string BubbleTemplateManager::GetTemplateName(int id, int unused) {
    BubbleTemplateManager* m = Registered<BubbleTemplateManager>::Get();
    return m ? m->GetBubbleNameWithID(id, unused) : std::string();
}

// Names of colour and spreading bubbles leave colorWarp out, so they stay the same from scene to
// scene: codes 1 and 7 both read entry 0 of their lists.
std::string BubbleTemplateManager::GetBubbleNameWithID(int id, int unused) const {
    engine::PrefabRef t;
    if (BubbleKind::IsColour(id))
        t = At(NormalBubbleTemplates, id - 1);
    else if (BubbleKind::IsSpreading(id))
        t = At(SpecialBubbleTemplates, id - 7);
    else
        t = GetBubbleWithID(id, unused);
    // A code without a template borrows the first colour's name; the result is empty only when
    // that entry is missing too.
    if (!t) t = At(NormalBubbleTemplates, 0);
    return t ? t->name() : std::string();
}
