// IShopController: the one thing the gameplay controller asks of the shop. The shop registers
// itself; while none is registered the call is skipped.
#pragma once

class IShopController {
public:
    static inline IShopController* Registered = nullptr;

    virtual ~IShopController() {
        if (Registered == this) Registered = nullptr;
    }
    // Makes the shop button usable once play has begun.
    virtual void ActiveShop() = 0;
};
