// IRewardedVideo: what the end of a game asks of the adverts: whether a rewarded video is ready,
// which opens the out-of-shots offer to a player without the coins. The adverts controller
// registers itself; while none is registered no video is ready.
#pragma once

class IRewardedVideo {
public:
    static inline IRewardedVideo* Registered = nullptr;

    virtual ~IRewardedVideo() {
        if (Registered == this) Registered = nullptr;
    }
    virtual bool isVideoAvailable() const = 0;
};
