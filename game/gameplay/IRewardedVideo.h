// IRewardedVideo: what the end of a game asks of the adverts: whether a rewarded video is ready,
// which opens the out-of-shots offer to a player without the coins. The adverts controller
// registers itself (Registered<IRewardedVideo>); while none is registered no video is ready.
#pragma once
#include "game/core/Registered.h"

class IRewardedVideo {
public:
    virtual ~IRewardedVideo() { Registered<IRewardedVideo>::Clear(this); }
    virtual bool isVideoAvailable() const = 0;
};
