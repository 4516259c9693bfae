// BubbleTemplateManager: template lookup by kind code, with the per-scene colour rotation.
#include "game/board/BubbleTemplateManager.h"

#include "engine/Random.h"

void BubbleTemplateManager::Awake() {
    // 0..9 taken modulo 6 on purpose: rotations 0..3 come up twice as often as 4 and 5.
    colorWarp = engine::Random::Range(0, 10);
    _instance = this;
}

void BubbleTemplateManager::OnDestroy() {
    if (_instance.get() == this) _instance.reset();
}

engine::PrefabRef BubbleTemplateManager::At(const std::vector<engine::PrefabRef>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

engine::PrefabRef BubbleTemplateManager::GetTemplate(int id, int unused) {
    return _instance ? _instance->GetBubbleWithID(id, unused) : nullptr;
}

engine::PrefabRef BubbleTemplateManager::GetBubbleWithID(int id, int) const {
    if (id >= 1 && id <= 6) return At(NormalBubbleTemplates, (id + colorWarp) % 6);
    if (id >= 7 && id <= 12) return At(SpecialBubbleTemplates, (id - 6 + colorWarp) % 6);
    switch (id) {
        case 13: return At(LockersTemplates, 0);
        case 14: return At(LockersTemplates, 1);
        case 15: return At(MonsterTemplates, 0);
        case 16: return At(MonsterTemplates, 1);
        case 18: return BlackHoleTemplate;
        case 19: return TransarentTemplate;
        case 20: return CoinTemplate;
        case 26: return BombTemplate;
        case 27: return RainbowTemplate;
        case 28: return At(SpecialTemplates, 0);
        case 29: return At(SpecialTemplates, 1);
        case 30: return At(SpecialTemplates, 2);
        default: break;
    }
    if (id >= 21 && id <= 25) return At(DragonBubbleTemplates, id - 21);
    return nullptr;
}

std::string BubbleTemplateManager::GetTemplateName(int id, int unused) {
    return _instance ? _instance->GetBubbleNameWithID(id, unused) : std::string();
}

std::string BubbleTemplateManager::GetBubbleNameWithID(int id, int unused) const {
    engine::PrefabRef t;
    if (id >= 1 && id <= 6)
        t = At(NormalBubbleTemplates, id - 1);
    else if (id >= 7 && id <= 12)
        t = At(SpecialBubbleTemplates, id - 7);
    else
        t = GetBubbleWithID(id, unused);
    if (!t) t = At(NormalBubbleTemplates, 0);
    return t ? t->name() : std::string();
}
