// AdsController: the one adverts controller of the process. It keeps its object across scene loads,
// loads the banner, the interstitial and the rewarded video, decides when an interstitial shows,
// plays a rewarded video for the offer on screen and pays its reward once.
#pragma once
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "game/core/Registered.h"
#include "game/gameplay/IRewardedVideo.h"
#include "game/scenes/AdSdk.h"

class AdsController : public engine::Behaviour, public IVideoNetworkListener, public IRewardedVideo {
public:
    // The first controller registers itself (Registered<AdsController>); a later one removes itself.
    static constexpr const char* REWARDED_PLACEMENT = "rewardedVideo";
    static constexpr const char* FULL_PLACEMENT = "Full";
    static constexpr int OUT_OF_SHOTS_REWARD = 5;
    static constexpr int COINS_REWARD = 20;

    // Settings of the adverts object.
    std::string packageName;
    std::string bannerID, fullID, videoID;
    std::string videoNetworkId;
    // False: the switch that turns every advert off; nothing is requested or shown.
    bool adsEnabled = true;
    // The two services; set on the object before its first frame and outliving it.
    IMobileAdsSdk* mobileAds = nullptr;
    IVideoNetworkSdk* videoNetwork = nullptr;

    bool _isPlayingVideo = false;
    bool _hasReward = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardVideo();
    static AdRequest BuildRequest();

    void ShowInterstitial();
    void ShowVideoNetworkInterstitial();
    void PlayVideo();
    void ShowVideoNetworkAd(const std::string& placement);
    void ShowRewardVideo();
    bool isVideoAvailable() const override;
    void CompleteWatchVideo();
    void AddCoin(int coin);

    // The banner, which the scenes show and hide (null until requested or with adverts off).
    IBannerView* banner() const { return _banner.get(); }
    void ShowBanner();
    void HideBanner();

    // IVideoNetworkListener.
    void OnVideoNetworkAdReady(const std::string&) override {}
    void OnVideoNetworkAdError(const std::string&) override {}
    void OnVideoNetworkAdStart(const std::string&) override {}
    void OnVideoNetworkAdFinished(const std::string& placement, ShowResult result) override;

    // True when the controller is the process's one (a duplicate is on its way out).
    bool isTheOne() const { return Registered<AdsController>::Get() == this; }

private:
    std::unique_ptr<IBannerView> _banner;
    std::unique_ptr<IInterstitialAd> _interstitial;
    bool _rewardEventsAdded = false;
    bool _bannerWanted = false;
    bool _listening = false;
    // Which offer the running video was asked for from: the one on top when it started.
    enum class Origin { None, OutOfShots, NotEnoughCoins } _origin = Origin::None;
};
