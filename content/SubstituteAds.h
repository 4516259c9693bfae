// SubstituteAds: the adverts of the desktop game, served by the game itself behind both advertising
// interfaces, with no network. A "video" is a full-screen card of the game's own art that counts
// down 5 s (skipping forfeits the reward); an interstitial is a card that can be closed after 2 s;
// the banner is a slim strip at the bottom. Loads take a set time and find an advert at a set fill
// rate. Like a real SDK's, every event reaches the game on the main thread in a later frame.
//
// Like a real network it caps how often it has an interstitial to give (AdSettings): none in the
// run's first few finished games, then one per so many minutes of play, on the game's clock (which
// stands still under an advert, and runs at 1/60 s a frame headless). A card never advertises the
// mode the player is in.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "game/scenes/AdSdk.h"
#include "game/scenes/AdSettings.h"

namespace engine {
class GameObject;
class Text;
class Button;
}  // namespace engine

class SubstituteAds : public engine::Behaviour, public IMobileAdsSdk, public IVideoNetworkSdk {
public:
    static constexpr float VIDEO_TIME = 5.0f;
    static constexpr float INTERSTITIAL_CLOSE_DELAY = 2.0f;
    // The banner strip, in canvas units: bottom left, clear of the launcher, the swap area, the
    // cat and the pause button, and below every dialog's buttons.
    static constexpr float BANNER_WIDTH = 286, BANNER_HEIGHT = 22, BANNER_LEFT = 4;

    explicit SubstituteAds(AdSettings settings = AdSettings::Load());
    ~SubstituteAds() override;

    // IMobileAdsSdk.
    std::unique_ptr<IBannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition at) override;
    std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    IRewardBasedVideoAd& RewardBasedVideo() override;

    // IVideoNetworkSdk.
    void Initialize(const std::string& gameId) override;
    void AddListener(IVideoNetworkListener* listener) override;
    void RemoveListener(IVideoNetworkListener* listener) override;
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement) override;

    void Update() override;
    void OnDestroy() override;

    // What the cards show, for tests and reports.
    enum class Card { None, Video, Interstitial };
    Card cardShown() const { return _card; }
    bool bannerShown() const;
    // The controls of the card on show (null when none): skip, close.
    engine::Button* skipButton() const;
    engine::Button* closeButton() const;
    float countdown() const { return _countdown; }
    // The back key on a card: skip or close when the card offers it.
    bool BackPressed();

    const AdSettings& settings() const { return _settings; }

    // The frequency cap's counts. A game is finished when it reaches its result (an endless
    // stage cleared is one); play is the time since a game's start, until the scene is left.
    int gamesFinished() const { return _gamesFinished; }
    double playSeconds() const { return _playSeconds; }
    bool HasInterstitialToGive() const;
    struct ShownInterstitial {
        int afterGames;  // games finished when it showed
        double atPlaySecond;
    };
    const std::vector<ShownInterstitial>& interstitialsShown() const { return _interstitialsShown; }

private:
    struct Slot;
    class Banner;
    class Interstitial;
    class RewardVideo;

    // Runs fn in the first frame after this one.
    void Post(std::function<void()> fn);
    // Starts a load; done(true) when an advert was found, done(false, why) when not.
    void StartLoad(Slot& slot, std::function<void(bool, const std::string&)> done);
    // A load whose end the advert that owns the slot reports, unless it is gone by then.
    void LoadFor(Slot& slot, AdEvents& events);
    void OpenCard(Card card, std::function<void(bool rewarded)> closed);
    void CloseCard(bool skipped);
    void BuildUi();
    void UpdateCards(float dt);
    void NetworkLoad(const std::string& placement);
    void Forget(Slot& slot, Banner* banner);
    void CountPlay();
    void ShowPitch(bool endless);

    AdSettings _settings;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    std::mt19937 _random{20240611u};
    struct Pending {
        long long frame;
        std::function<void()> fn;
    };
    std::vector<Pending> _pending;
    std::vector<Slot*> _slots;  // loads in progress
    std::unique_ptr<RewardVideo> _rewardVideo;
    Banner* _banner = nullptr;  // the one banner, owned by whoever asked for it
    // The second service.
    bool _networkReady = false;
    std::vector<IVideoNetworkListener*> _listeners;
    std::unique_ptr<Slot> _networkRewarded, _networkFull;

    // The frequency cap.
    int _gamesFinished = 0;
    bool _gameEndSeen = false;  // the game on screen has reached its result
    double _playSeconds = 0;
    std::vector<ShownInterstitial> _interstitialsShown;

    // The cards.
    Card _card = Card::None;
    float _countdown = 0;
    float _closeDelay = 0;
    bool _rewardEarned = false;
    float _savedTimeScale = 1;
    std::function<void(bool)> _cardClosed;
    engine::Ref<engine::GameObject> _canvas, _bannerCanvas, _videoCard, _interstitialCard, _bannerStrip;
    engine::Ref<engine::Button> _videoSkip, _videoClose, _interstitialClose;
    engine::Ref<engine::Text> _countdownText, _videoStatus;
    // Each card's pitch, one per mode; the one of the mode not being played shows.
    engine::Ref<engine::GameObject> _videoEndless, _videoLevels, _fullEndless, _fullLevels;
    std::vector<engine::Ref<engine::GameObject>> _bouncers;
    float _cardTime = 0;
};
