// AdsController: the requests, the interstitial policy, the rewarded videos and their rewards.
#include "game/scenes/AdsController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/scenes/GameSceneController.h"
#include "game/scenes/ShopController.h"

namespace {

void Log(const std::string& line) {
    engine::Debug::Log("adverts: " + line);
}

// An empty reference counts as hidden, so callers need no null test of their own.
bool Visible(const engine::Ref<engine::GameObject>& obj) {
    return obj && obj->activeSelf();
}

}  // namespace

// A second call on the registered controller changes nothing. A duplicate fails the claim and
// leaves before it can take over the rewarded video registration or be kept across scene loads.
void AdsController::Awake() {
    if (Registered<AdsController>::Get() == this) return;
    if (!Registered<AdsController>::Claim(this)) {
        engine::GameObject::Destroy(gameObject());
        return;
    }
    Registered<IRewardedVideo>::Set(this);
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void AdsController::OnDestroy() {
    // The network holds a plain pointer to this object, so it must be withdrawn before the object
    // goes. A duplicate, or a run with adverts off, never added itself and has nothing to remove.
    if (_listening && videoNetwork) videoNetwork->RemoveListener(this);
    Registered<AdsController>::Clear(this);
    Registered<IRewardedVideo>::Clear(this);
}

void AdsController::Start() {
    if (!isTheOne()) return;
    engine::Time::SetTargetFrameRate(60);
    // With adverts off neither service is touched, and _listening stays false for OnDestroy.
    if (!adsEnabled) {
        Log("every advert is switched off");
        return;
    }
    RequestInterstitial();
    RequestBanner();
    if (videoNetwork) {
        videoNetwork->Initialize(videoNetworkId);
        videoNetwork->AddListener(this);
        _listening = true;
    }
    RequestRewardVideo();
}

AdRequest AdsController::BuildRequest() {
    AdRequest r;
    r.testDevices = {"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"};
    r.keywords = {"game"};
    r.gender = AdGender::Female;
    r.birthYear = 1997;
    r.birthMonth = 1;
    r.birthDay = 1;
    r.tagForChildDirectedTreatment = false;
    r.extras["color_bg"] = "9B30FF";
    return r;
}

void AdsController::RequestBanner() {
    if (!mobileAds || !adsEnabled) return;
    _banner = mobileAds->CreateBanner(bannerID, AdSize::Banner, AdPosition::Bottom);
    if (!_banner) return;
    // The handlers are added before LoadAd, so a load that reports at once is still heard.
    _banner->OnAdLoaded.Add([] { Log("banner loaded"); });
    _banner->OnAdFailedToLoad.Add([](const std::string& why) { Log("banner failed to load: " + why); });
    _banner->OnAdOpening.Add([] { Log("banner opened"); });
    _banner->OnAdClosed.Add([] { Log("banner closed"); });
    _banner->OnAdLeavingApplication.Add([] { Log("banner leaves the game"); });
    _banner->LoadAd(BuildRequest());
    if (_bannerWanted) _banner->Show();
}

void AdsController::RequestInterstitial() {
    if (!mobileAds || !adsEnabled) return;
    // The assignment destroys the previous interstitial along with its handlers, so each new one
    // needs its own set.
    _interstitial = mobileAds->CreateInterstitial(fullID);
    if (!_interstitial) return;
    engine::Ref<AdsController> self(this);
    _interstitial->OnAdLoaded.Add([] { Log("interstitial loaded"); });
    _interstitial->OnAdFailedToLoad.Add([](const std::string& why) { Log("interstitial failed to load: " + why); });
    _interstitial->OnAdLeavingApplication.Add([] { Log("interstitial leaves the game"); });
    // The closed advert is replaced; the handler must not destroy the object raising it, so the
    // new request waits for the next frame.
    _interstitial->OnAdClosed.Add([self] {
        if (self) self->Invoke("RequestInterstitial", 0, [b = self.get()] { b->RequestInterstitial(); });
    });
    _interstitial->LoadAd(BuildRequest());
}

// The events are added once: added again at every load they would pile up, one more per video.
// The _isPlayingVideo test still makes a close that is reported twice act once.
void AdsController::RequestRewardVideo() {
    if (!mobileAds || !adsEnabled) return;
    IRewardBasedVideoAd& video = mobileAds->RewardBasedVideo();
    if (!_rewardEventsAdded) {
        _rewardEventsAdded = true;
        // The rewarded video object belongs to the SDK and can outlive this controller, so each
        // handler tests its reference before using it.
        engine::Ref<AdsController> self(this);
        video.OnAdStarted.Add([self] {
            if (self) self->_isPlayingVideo = true;
        });
        // The reported type and amount are ignored: what is paid depends on the offer and the
        // constants in the header. The reward is only noted here and paid at the close.
        video.OnAdRewarded.Add([self](const std::string&, double) {
            if (self) self->_hasReward = true;
        });
        video.OnAdClosed.Add([self] {
            if (!self || !self->_isPlayingVideo) return;
            self->_isPlayingVideo = false;
            self->CompleteWatchVideo();
            // Loading again from inside the close handler is possible because the shared object is
            // reused, not replaced as the interstitial is. The second pass skips the handlers and
            // goes straight to LoadAd.
            self->RequestRewardVideo();
        });
        video.OnAdLoaded.Add([] { Log("rewarded video loaded"); });
        video.OnAdFailedToLoad.Add([](const std::string& why) { Log("rewarded video failed to load: " + why); });
        video.OnAdOpening.Add([] { Log("rewarded video opened"); });
        video.OnAdLeavingApplication.Add([] { Log("rewarded video leaves the game"); });
    }
    video.LoadAd(BuildRequest(), videoID);
}

// A scene may ask before the banner exists (the first scene starts with the controller); the
// banner follows the last wish once it is made.
void AdsController::ShowBanner() {
    _bannerWanted = true;
    if (_banner) _banner->Show();
}

void AdsController::HideBanner() {
    _bannerWanted = false;
    if (_banner) _banner->Hide();
}

void AdsController::ShowInterstitial() {
    if (!adsEnabled) return;
    if (_interstitial && _interstitial->IsLoaded()) {
        _interstitial->Show();
        return;
    }
    // Without a loaded interstitial the video network is tried at even counts only: at 3 the
    // remainder is 1 and nothing shows, at 4 it is asked.
    if (GameSceneController::CountGamePlay % 2 == 1) return;
    try {
        ShowVideoNetworkInterstitial();
    } catch (const std::exception& e) {
        Log(std::string("the video network's interstitial failed: ") + e.what());
    }
}

void AdsController::ShowVideoNetworkInterstitial() {
    if (videoNetwork && videoNetwork->IsReady(FULL_PLACEMENT)) videoNetwork->Show(FULL_PLACEMENT);
}

void AdsController::PlayVideo() {
    if (!adsEnabled) return;
    // The notice can sit over the offer; the video is for the one on top.
    GameSceneController* sc = Registered<GameSceneController>::Get();
    // The origin is noted before the video starts, because CompleteWatchVideo reads it when the
    // video ends.
    _origin = sc && Visible(sc->NECoins)       ? Origin::NotEnoughCoins
              : sc && Visible(sc->OutOfBubble) ? Origin::OutOfShots
                                               : Origin::None;
    // The video network goes first; the other service is asked only when the network has no
    // rewarded video ready.
    if (videoNetwork && videoNetwork->IsReady(REWARDED_PLACEMENT))
        ShowVideoNetworkAd(REWARDED_PLACEMENT);
    else if (mobileAds && mobileAds->RewardBasedVideo().IsLoaded())
        ShowRewardVideo();
}

void AdsController::ShowVideoNetworkAd(const std::string& placement) {
    if (videoNetwork && videoNetwork->IsReady(placement)) videoNetwork->Show(placement);
}

void AdsController::ShowRewardVideo() {
    if (mobileAds && mobileAds->RewardBasedVideo().IsLoaded()) mobileAds->RewardBasedVideo().Show();
}

// These are the same tests PlayVideo makes, so the two must change together or an offer could
// promise a video that does not play.
bool AdsController::isVideoAvailable() const {
    if (!adsEnabled) return false;
    return (videoNetwork && videoNetwork->IsReady(REWARDED_PLACEMENT)) ||
           (mobileAds && mobileAds->RewardBasedVideo().IsLoaded());
}

void AdsController::OnVideoNetworkAdFinished(const std::string& placement, ShowResult result) {
    // The "Full" placement ends here too, but it is an interstitial and must neither pay nor close
    // an offer.
    if (placement != REWARDED_PLACEMENT) return;
    switch (result) {
        case ShowResult::Failed:
            Log("I swear this has never happened to me before");
            break;
        case ShowResult::Skipped:
            Log("Ad skipped. Son, I am dissapointed in you");
            break;
        case ShowResult::Finished:
            _hasReward = true;
            break;
    }
    // All three results come through here, so a failed or skipped video closes the offer as well,
    // without paying.
    CompleteWatchVideo();
}

// Both services end here. The origin is taken and cleared first, so it cannot decide the next
// video's reward.
void AdsController::CompleteWatchVideo() {
    GameSceneController* sc = Registered<GameSceneController>::Get();
    Origin origin = _origin;
    _origin = Origin::None;
    if (sc) {
        bool offer = Visible(sc->OutOfBubble), notice = Visible(sc->NECoins);
        // The offer the video was started from decides; without one known, the offer comes first.
        if (origin == Origin::NotEnoughCoins && !notice) origin = Origin::None;
        // An offer closed while the video ran no longer counts. If the video began from the
        // out-of-shots offer and only the coin notice is still visible, the origin falls to None
        // and then to NotEnoughCoins, which pays 20 coins instead of 5 shots.
        if (origin == Origin::OutOfShots && !offer) origin = Origin::None;
        if (origin == Origin::None)
            origin = offer ? Origin::OutOfShots : notice ? Origin::NotEnoughCoins : Origin::None;
        if (origin == Origin::OutOfShots) {
            if (_hasReward) sc->AddExtraShoot(OUT_OF_SHOTS_REWARD);
            sc->CloseOutOfBubble();
        } else if (origin == Origin::NotEnoughCoins) {
            if (_hasReward) AddCoin(COINS_REWARD);
            sc->CloseNEC();
        }
    }
    // Cleared even when no scene or offer was there to pay, so an unpaid reward is not carried
    // over to a later video that was skipped.
    _hasReward = false;
}

void AdsController::AddCoin(int coin) {
    // The coins are added and committed before an existing shop is told to update.
    ProgressStore::AddInt(ProgressStore::COIN_KEY, coin);
    ProgressStore::Commit();
    if (Registered<ShopController>::Get()) Registered<ShopController>::Get()->UpdateShop(true);
}
