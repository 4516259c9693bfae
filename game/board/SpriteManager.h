// SpriteManager: the flat picture of each bubble kind, looked up by kind code (no colour rotation).
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Render.h"

class SpriteManager : public engine::Behaviour {
public:
    // Reached through Registered<SpriteManager> while it is enabled.
    // 17 entries: 0..13 for codes 1..14, 14 for code 19, 15 for code 20, 16 for code 26.
    std::vector<engine::SpriteRef> BubbleSprites;

    void OnEnable() override;
    void OnDestroy() override;

    static engine::SpriteRef GetSprite(int id, int unused);
    engine::SpriteRef GetSpriteWithID(int id, int unused) const;
};
