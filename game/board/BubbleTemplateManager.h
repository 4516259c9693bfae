// BubbleTemplateManager: the templates that give each bubble kind its look, the overlays of the
// frozen and thunder states, the effects bubbles show, and the colour rotation of one game scene.
#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"

class BubbleTemplateManager : public engine::Behaviour {
public:
    // Reached through Registered<BubbleTemplateManager> while its scene runs.
    std::vector<engine::PrefabRef> NormalBubbleTemplates;   // six colours
    std::vector<engine::PrefabRef> SpecialBubbleTemplates;  // six spreading bubbles, same colour order
    std::vector<engine::PrefabRef> MonsterTemplates;        // codes 15, 16
    engine::PrefabRef BlackHoleTemplate;
    engine::PrefabRef TransarentTemplate;
    engine::PrefabRef CoinTemplate;
    std::vector<engine::PrefabRef> LockersTemplates;       // codes 13, 14
    std::vector<engine::PrefabRef> DragonBubbleTemplates;  // codes 21..25
    std::vector<engine::PrefabRef> SpecialTemplates;       // frost 1, frost 2, thunder
    engine::PrefabRef BombTemplate;
    engine::PrefabRef RainbowTemplate;
    engine::PrefabRef starEffect;
    std::vector<engine::PrefabRef> fallingLeaves;  // one per dragon code
    engine::PrefabRef cure;
    engine::PrefabRef ThunderEffectTemplate;
    engine::PrefabRef RocketFireTemplate;
    // The little squirrel a freed bird leaves behind; it drops to the bottom of the play field.
    engine::PrefabRef LittleSquirrelTemplate;
    int colorWarp = 0;

    void Awake() override;
    void OnDestroy() override;

    // The second argument is unused; callers pass 0.
    static engine::PrefabRef GetTemplate(int id, int unused);
    engine::PrefabRef GetBubbleWithID(int id, int unused) const;
    static std::string GetTemplateName(int id, int unused);
    std::string GetBubbleNameWithID(int id, int unused) const;

private:
    static engine::PrefabRef At(const std::vector<engine::PrefabRef>& list, int index);
};
