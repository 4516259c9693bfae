// IShopController: what the play and the board ask of the shop. The shop registers itself; while
// none is registered the calls are skipped.
#pragma once
#include "engine/Math.h"

class IShopController {
public:
    static inline IShopController* Registered = nullptr;

    virtual ~IShopController() {
        if (Registered == this) Registered = nullptr;
    }
    // Makes the shop button usable once play has begun.
    virtual void ActiveShop() = 0;
    // Aiming touches are ignored while the panel shows, sliding or open.
    virtual bool IsShopPanelVisible() const { return false; }
    // A popped coin bubble's coin flies from this world position to the counter.
    virtual void SpawnCoinAt(engine::Vector3) {}
};
