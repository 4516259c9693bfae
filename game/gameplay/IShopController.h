// IShopController: what the play and the board ask of the shop. The shop registers itself
// (Registered<IShopController>); while none is registered the calls are skipped.
#pragma once
#include "engine/Math.h"
#include "game/core/Registered.h"

class IShopController {
public:
    virtual ~IShopController() { Registered<IShopController>::Clear(this); }
    // Makes the shop button usable once play has begun.
    virtual void ActiveShop() = 0;
    // Aiming touches are ignored while the panel shows, sliding or open.
    virtual bool IsShopPanelVisible() const { return false; }
    // A popped coin bubble's coin flies from this world position to the counter.
    virtual void SpawnCoinAt(engine::Vector3) {}
    // Coins launched towards the counter that have not been paid into the purse yet.
    virtual int CoinsInFlight() const { return 0; }
    // Pays those coins now, where they are (the run ends before they would arrive).
    virtual void PayCoinsInFlight() {}
};
