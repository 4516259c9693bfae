// AdSdk: the two advertising services as the game sees them. The first serves a banner,
// interstitials and rewarded videos by ad unit, loaded with a targeted request and reporting
// through events; the second serves videos by named placement and reports each end to a listener.
// On the desktop a substitute of our own serves behind both (content/SubstituteAds); a real SDK
// could be put behind them later. Every event arrives on the main thread.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A list of handlers, raised in the order they were added.
template <class... Args>
class AdEvent {
public:
    void Add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
    void Raise(Args... args) const {
        // A handler may add handlers (a reload from a close); those hear the next event only.
        auto copy = handlers_;
        for (auto& h : copy) h(args...);
    }
    size_t size() const { return handlers_.size(); }

private:
    std::vector<std::function<void(Args...)>> handlers_;
};

enum class AdGender { Unknown, Male, Female };

struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    AdGender gender = AdGender::Unknown;
    int birthYear = 0, birthMonth = 0, birthDay = 0;  // 0: not given
    bool tagForChildDirectedTreatment = false;
    std::map<std::string, std::string> extras;
};

// The events every first-SDK advert reports.
struct AdEvents {
    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;  // the reason
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;
};

class IBannerView : public AdEvents {
public:
    virtual ~IBannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class IInterstitialAd : public AdEvents {
public:
    virtual ~IInterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class IRewardBasedVideoAd : public AdEvents {
public:
    virtual ~IRewardBasedVideoAd() = default;
    AdEvent<> OnAdStarted;
    AdEvent<const std::string&, double> OnAdRewarded;  // reward type and amount
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

enum class AdSize { Banner };
enum class AdPosition { Bottom };

class IMobileAdsSdk {
public:
    virtual ~IMobileAdsSdk() = default;
    virtual std::unique_ptr<IBannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition at) = 0;
    virtual std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    // The one shared rewarded-video object; it lives as long as the SDK.
    virtual IRewardBasedVideoAd& RewardBasedVideo() = 0;
};

enum class ShowResult { Failed, Skipped, Finished };

class IVideoNetworkListener {
public:
    virtual ~IVideoNetworkListener() = default;
    virtual void OnVideoNetworkAdReady(const std::string& placement) = 0;
    virtual void OnVideoNetworkAdError(const std::string& message) = 0;
    virtual void OnVideoNetworkAdStart(const std::string& placement) = 0;
    virtual void OnVideoNetworkAdFinished(const std::string& placement, ShowResult result) = 0;
};

class IVideoNetworkSdk {
public:
    virtual ~IVideoNetworkSdk() = default;
    virtual void Initialize(const std::string& gameId) = 0;
    // The listener must outlive its registration; RemoveListener before it goes.
    virtual void AddListener(IVideoNetworkListener* listener) = 0;
    virtual void RemoveListener(IVideoNetworkListener* listener) = 0;
    virtual bool IsReady(const std::string& placement) const = 0;
    virtual void Show(const std::string& placement) = 0;
};

// A full-screen advert on show takes the back key before the scene beneath it does.
struct AdOverlay {
    static inline bool shown = false;
    static inline long long backTakenFrame = -1;  // the frame whose back key the advert answered
    static bool TakesBackKey(long long frame) { return shown || backTakenFrame == frame; }
};
