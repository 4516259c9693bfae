// SpriteManager: sprite lookup by kind code.
#include "game/board/SpriteManager.h"
#include "game/core/BubbleKinds.h"
#include "game/core/Registered.h"

void SpriteManager::OnEnable() {
    Registered<SpriteManager>::Set(this);
}

void SpriteManager::OnDestroy() {
    Registered<SpriteManager>::Clear(this);
}

// Null means either that no manager is registered or that the kind has no picture.
engine::SpriteRef SpriteManager::GetSprite(int id, int unused) {
    SpriteManager* m = Registered<SpriteManager>::Get();
    return m ? m->GetSpriteWithID(id, unused) : nullptr;
}

engine::SpriteRef SpriteManager::GetSpriteWithID(int id, int) const {
    int index = -1;
    if (id >= BubbleKind::COLOUR_FIRST && id <= BubbleKind::LOCKER_BOMBPROOF)
        index = id - 1;
    else if (id == BubbleKind::TRANSPARENT)
        index = 14;
    else if (id == BubbleKind::COIN)
        index = 15;
    else if (id == BubbleKind::BOMB)
        index = 16;
    // Kinds without a flat picture, such as dragons (21 to 25) and the rainbow (27), still have
    // index -1 here and give null, as does an index beyond a short list.
    return index >= 0 && index < static_cast<int>(BubbleSprites.size()) ? BubbleSprites[index] : nullptr;
}
