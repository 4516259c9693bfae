// SubstituteAds: the loads, the event queue, the video and interstitial cards and the banner strip.
#include "content/SubstituteAds.h"

#include <algorithm>
#include <cmath>

#include "content/Art.h"
#include "content/BubbleArt.h"
#include "content/Scenes.h"
#include "content/WidgetKit.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "game/core/GlobalData.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Serves two advertising interfaces from timers and cards drawn by the game. A load puts a Slot
// into `_slots`; Update counts it down, draws the outcome, sets the slot's state and posts the
// callback, which runs in the Update of a later frame. Showing an advert uses up its loaded slot
// and opens a card, and CloseCard later posts the result to whoever opened it. Both interfaces
// share the one `_card`, so a Show from either is ignored while a card is up. An open card sets
// the time scale to 0, so loads and cards advance on unscaled time.
void Log(const std::string& line) {
    engine::Debug::Log("substitute adverts: " + line);
}

constexpr const char* kRewardedPlacement = "rewardedVideo";

}  // namespace

// One advert's load. While loading it sits in the service's list; `alive` tells queued events
// whether the advert that owns it still exists.
struct SubstituteAds::Slot {
    // Goes from Idle to Loading in StartLoad, then to Loaded or back to Idle when the load ends.
    // Showing the advert also returns it to Idle, so one load pays for one show.
    enum class State { Idle, Loading, Loaded } state = State::Idle;
    // Seconds left of the load; it has a meaning only while the state is Loading.
    float remaining = 0;
    // Copied into the queued event when the load ends, so a new load that replaces it does not
    // change an event already waiting.
    std::function<void(bool, const std::string&)> done;
    // The number is not read: what counts is that weak pointers to it expire together with the
    // slot.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

// The ad objects hand their events to the service's queue; a queued event of an advert destroyed
// meanwhile is dropped.
class SubstituteAds::Banner : public IBannerView {
public:
    // The advert belongs to the caller and the service does not, so either may be destroyed first;
    // the weak pointer tells whether `service` still points to something.
    Banner(SubstituteAds& s) : service(&s), serviceAlive(s._alive) {}
    ~Banner() override {
        // The service holds raw pointers to this slot and this banner, and Update would follow a
        // stale one. If the service went first there is nothing to clear, and `service` must not
        // be touched.
        if (!serviceAlive.expired()) service->Forget(slot, this);
    }
    void LoadAd(const AdRequest&) override { service->LoadFor(slot, *this); }
    // Records a wish and draws nothing. UpdateCards combines it with the load state each frame, so
    // a Show made before the load ends takes effect once the advert is there.
    void Show() override { requested = true; }
    void Hide() override { requested = false; }
    bool loaded() const { return slot.state == Slot::State::Loaded; }

    SubstituteAds* service;
    std::weak_ptr<int> serviceAlive;
    Slot slot;
    bool requested = false;
};

class SubstituteAds::Interstitial : public IInterstitialAd {
public:
    Interstitial(SubstituteAds& s) : service(&s), serviceAlive(s._alive) {}
    ~Interstitial() override {
        // The slot may still be in the list of loads; there is no banner pointer to clear, hence
        // the null.
        if (!serviceAlive.expired()) service->Forget(slot, nullptr);
    }
    void LoadAd(const AdRequest&) override { service->LoadFor(slot, *this); }
    // A loaded advert waits while the cap holds: the network has none to give yet.
    bool IsLoaded() const override { return slot.state == Slot::State::Loaded && service->HasInterstitialToGive(); }
    void Show() override {
        if (!IsLoaded() || service->cardShown() != Card::None) return;
        // Spent before the card opens: the owner must call LoadAd again before another Show can
        // work.
        slot.state = Slot::State::Idle;
        // The owner may destroy this advert while its card is up or its events wait, so both
        // callbacks test this pointer before they touch `this`.
        std::weak_ptr<int> me = slot.alive;
        // Posted before the card can be closed, and the queue keeps its order, so the opening
        // event comes before the closing one.
        service->Post([this, me] {
            if (!me.expired()) OnAdOpening.Raise();
        });
        // The flag for an earned reward is ignored, as this kind of advert has none.
        service->OpenCard(Card::Interstitial, [this, me](bool) {
            if (!me.expired()) OnAdClosed.Raise();
        });
    }

    SubstituteAds* service;
    std::weak_ptr<int> serviceAlive;
    Slot slot;
};

class SubstituteAds::RewardVideo : public IRewardBasedVideoAd {
public:
    // No weak pointers here: the service owns this object as well as the queue that holds its
    // events, so capturing `this` is enough.
    explicit RewardVideo(SubstituteAds& s) : service(&s) {}
    void LoadAd(const AdRequest&, const std::string&) override {
        // A request made with an advert already in hand starts nothing and raises no event.
        if (slot.state == Slot::State::Loaded) return;
        service->StartLoad(slot, [this](bool found, const std::string& why) {
            if (found)
                OnAdLoaded.Raise();
            else
                OnAdFailedToLoad.Raise(why);
        });
    }
    bool IsLoaded() const override { return slot.state == Slot::State::Loaded; }
    void Show() override {
        if (!IsLoaded() || service->cardShown() != Card::None) return;
        slot.state = Slot::State::Idle;
        service->Post([this] {
            OnAdOpening.Raise();
            OnAdStarted.Raise();
        });
        service->OpenCard(Card::Video, [this](bool rewarded) {
            // The reward is raised ahead of the closing event, so a handler of OnAdClosed can
            // already count on it. A skipped video raises the closing event alone.
            if (rewarded) OnAdRewarded.Raise("coins", 1);
            OnAdClosed.Raise();
        });
    }

    SubstituteAds* service;
    Slot slot;
};

SubstituteAds::SubstituteAds(AdSettings settings)
    : _settings(std::move(settings)),
      _networkRewarded(std::make_unique<Slot>()),
      _networkFull(std::make_unique<Slot>()) {
    _rewardVideo = std::make_unique<RewardVideo>(*this);
}

// Defined here because the header only declares Slot and RewardVideo, and the unique_ptr members
// need the complete types to delete them.
SubstituteAds::~SubstituteAds() = default;

void SubstituteAds::Forget(Slot& slot, Banner* banner) {
    std::erase(_slots, &slot);
    // Cleared only if it is still the current one: when banner B is created before banner A is
    // destroyed, A's end must leave B in place.
    if (banner && _banner == banner) _banner = nullptr;
}

std::unique_ptr<IBannerView> SubstituteAds::CreateBanner(const std::string&, AdSize, AdPosition) {
    auto banner = std::make_unique<Banner>(*this);
    // A plain pointer to what the caller owns. The latest banner created replaces the earlier one
    // as the one that decides about the strip.
    _banner = banner.get();
    return banner;
}

std::unique_ptr<IInterstitialAd> SubstituteAds::CreateInterstitial(const std::string&) {
    return std::make_unique<Interstitial>(*this);
}

IRewardBasedVideoAd& SubstituteAds::RewardBasedVideo() {
    return *_rewardVideo;
}

void SubstituteAds::Post(std::function<void()> fn) {
    // The frame stamp is what delays the call: Update leaves entries of the current frame alone.
    _pending.push_back({engine::Time::frameCount(), std::move(fn)});
}

void SubstituteAds::StartLoad(Slot& slot, std::function<void(bool, const std::string&)> done) {
    slot.state = Slot::State::Loading;
    slot.remaining = _settings.loadTime;
    slot.done = std::move(done);
    // Loading again during a load restarts the countdown with the new callback. The slot must not
    // be listed twice, or each frame would take its time off twice.
    if (std::find(_slots.begin(), _slots.end(), &slot) == _slots.end()) _slots.push_back(&slot);
}

void SubstituteAds::LoadFor(Slot& slot, AdEvents& events) {
    std::weak_ptr<int> me = slot.alive;
    StartLoad(slot, [&events, me](bool found, const std::string& why) {
        // `events` is a reference into the advert that owns the slot, so it must not be used once
        // that advert is gone.
        if (me.expired()) return;
        if (found)
            events.OnAdLoaded.Raise();
        else
            events.OnAdFailedToLoad.Raise(why);
    });
}

void SubstituteAds::Initialize(const std::string& gameId) {
    // Without an identifier `_networkReady` stays false, so IsReady refuses every placement and
    // Show does nothing.
    if (gameId.empty()) {
        Log("the video network has no game identifier; it serves nothing");
        return;
    }
    // Later calls are ignored; they would otherwise restart loads or throw away adverts already
    // loaded.
    if (_networkReady) return;
    _networkReady = true;
    NetworkLoad(kRewardedPlacement);
    NetworkLoad("Full");
}

void SubstituteAds::NetworkLoad(const std::string& placement) {
    // Any name but the rewarded one falls to the full-screen slot. Unknown names do not get this
    // far, because Show first asks IsReady, which rejects them.
    Slot& slot = placement == kRewardedPlacement ? *_networkRewarded : *_networkFull;
    StartLoad(slot, [this, placement](bool found, const std::string& why) {
        // Loops over a copy, since a listener may add or remove listeners while it is being
        // called, which would invalidate the iteration.
        for (IVideoNetworkListener* l : std::vector<IVideoNetworkListener*>(_listeners)) {
            if (found)
                l->OnVideoNetworkAdReady(placement);
            else
                l->OnVideoNetworkAdError(placement + ": " + why);
        }
    });
}

void SubstituteAds::AddListener(IVideoNetworkListener* listener) {
    // Adding the same listener twice has no effect, so it hears each event once.
    if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) _listeners.push_back(listener);
}

void SubstituteAds::RemoveListener(IVideoNetworkListener* listener) {
    std::erase(_listeners, listener);
}

bool SubstituteAds::IsReady(const std::string& placement) const {
    if (!_networkReady) return false;
    const Slot* slot = placement == kRewardedPlacement ? _networkRewarded.get()
                       : placement == "Full"           ? _networkFull.get()
                                                       : nullptr;
    // The cap applies to the full-screen slot alone. The slot stays Loaded meanwhile and becomes
    // ready without a new load once the cap lets go.
    if (slot == _networkFull.get() && !HasInterstitialToGive()) return false;
    return slot && slot->state == Slot::State::Loaded;
}

bool SubstituteAds::HasInterstitialToGive() const {
    // The comparison includes the limit: with 3 free games, the first interstitial is possible
    // after the 4th finished game.
    if (_gamesFinished <= _settings.interstitialFreeGames) return false;
    if (_interstitialsShown.empty()) return true;
    // Measured from the moment the last one opened. With 2 minutes set and the last at play second
    // 100, the next is possible from second 220.
    return _playSeconds - _interstitialsShown.back().atPlaySecond >= double(_settings.interstitialMinutes) * 60.0;
}

void SubstituteAds::CountPlay() {
    const GameplayController* gc = Registered<GameplayController>::Get();
    const bool ended = gc && gc->gameStarted() && gc->gameEnded();
    // The end state lasts for many frames, so only the change from not ended to ended counts.
    // `_gameEndSeen` falls back when a new game runs or no controller is registered, ready for the
    // next end.
    if (ended && !_gameEndSeen) ++_gamesFinished;
    _gameEndSeen = ended;
    // Uses the scaled clock, unlike the loads, so a stopped game adds nothing to the play time.
    if (gc && gc->gameStarted()) _playSeconds += engine::Time::deltaTime();
}

void SubstituteAds::Show(const std::string& placement) {
    if (!IsReady(placement) || _card != Card::None) return;
    Slot& slot = placement == kRewardedPlacement ? *_networkRewarded : *_networkFull;
    slot.state = Slot::State::Idle;
    Post([this, placement] {
        for (IVideoNetworkListener* l : std::vector<IVideoNetworkListener*>(_listeners))
            l->OnVideoNetworkAdStart(placement);
    });
    bool rewardedVideo = placement == kRewardedPlacement;
    OpenCard(rewardedVideo ? Card::Video : Card::Interstitial, [this, placement, rewardedVideo](bool rewarded) {
        // A full-screen advert always reports Finished, even if closed at the first chance. A
        // rewarded video does so only when the reward was earned, and Skipped otherwise.
        ShowResult result = !rewardedVideo || rewarded ? ShowResult::Finished : ShowResult::Skipped;
        for (IVideoNetworkListener* l : std::vector<IVideoNetworkListener*>(_listeners))
            l->OnVideoNetworkAdFinished(placement, result);
        // This service refills itself: the next load starts after the listeners have heard the
        // result. The advert objects wait for their owner to call LoadAd.
        NetworkLoad(placement);
    });
}

void SubstituteAds::Update() {
    // Events posted in an earlier frame; the ones they post wait for the next.
    long long now = engine::Time::frameCount();
    std::vector<Pending> due;
    // Due events are moved out before any runs, because running one may post more and so change
    // `_pending`. They keep the order in which they were posted.
    std::erase_if(_pending, [&](Pending& p) {
        if (p.frame >= now) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (Pending& p : due) p.fn();

    CountPlay();

    // Loads run on the real clock: a paused game still fetches its adverts.
    float dt = engine::Time::unscaledDeltaTime();
    // A copy again, as finished slots are erased from the list inside the loop.
    for (Slot* slot : std::vector<Slot*>(_slots)) {
        if (slot->state != Slot::State::Loading) {
            std::erase(_slots, slot);
            continue;
        }
        slot->remaining -= dt;
        if (slot->remaining > 0) continue;
        std::erase(_slots, slot);
        // A number is drawn only in mode On. A fill rate of 0.8 finds an advert in about eight
        // loads of ten, and 0 in none. The generator's seed is fixed, so equal sequences of loads
        // give equal results.
        bool found = _settings.mode == AdSettings::Mode::On &&
                     std::uniform_real_distribution<float>(0, 1)(_random) < _settings.fillRate;
        std::string why = _settings.mode == AdSettings::Mode::Off    ? "adverts are switched off"
                          : _settings.mode == AdSettings::Mode::Fail ? "every load fails in this run"
                                                                     : "no advert to fill the request";
        // The state changes now but the event comes in a later frame, so IsLoaded can be true
        // shortly before OnAdLoaded is raised.
        slot->state = found ? Slot::State::Loaded : Slot::State::Idle;
        auto done = slot->done;
        std::weak_ptr<int> alive = slot->alive;
        Post([done, alive, found, why] {
            if (!alive.expired() && done) done(found, why);
        });
    }

    UpdateCards(dt);
}

// The cards.

void SubstituteAds::OpenCard(Card card, std::function<void(bool)> closed) {
    // Does its work once; the later steps rely on the card objects it creates.
    BuildUi();
    // Counted on opening, whichever interface asked, so both share one frequency cap.
    if (card == Card::Interstitial) _interstitialsShown.push_back({_gamesFinished, _playSeconds});
    // The argument names the pitch to show, not the mode being played, hence the inequality.
    ShowPitch(GlobalData::gameMode != ENDLESS_MODE);
    _card = card;
    _cardClosed = std::move(closed);
    _cardTime = 0;
    _rewardEarned = false;
    _countdown = VIDEO_TIME;
    _closeDelay = INTERSTITIAL_CLOSE_DELAY;
    // The game holds still under an advert, as it would while a real one plays.
    _savedTimeScale = engine::Time::timeScale();
    // The scale must be saved first, and callers must not open a second card over this one: it
    // would save 0, and closing would leave the game stopped.
    engine::Time::SetTimeScale(0);
    AdOverlay::shown = true;
    if (_videoCard) _videoCard->SetActive(card == Card::Video);
    if (_interstitialCard) _interstitialCard->SetActive(card == Card::Interstitial);
    if (_videoSkip) _videoSkip->gameObject()->SetActive(true);
    if (_videoClose) _videoClose->gameObject()->SetActive(false);
    if (_interstitialClose) _interstitialClose->gameObject()->SetActive(false);
    // The cards are reused, so the texts and buttons changed by the last showing are put back.
    if (_videoStatus) _videoStatus->text = "Watch to the end for your reward";
}

void SubstituteAds::CloseCard(bool skipped) {
    // A second close, such as a click and the back key in one frame, ends here and posts nothing
    // twice.
    if (_card == Card::None) return;
    // Needs all three: a video, watched to the end, and not closed through Skip.
    bool rewarded = _card == Card::Video && _rewardEarned && !skipped;
    _card = Card::None;
    AdOverlay::shown = false;
    engine::Time::SetTimeScale(_savedTimeScale);
    if (_videoCard) _videoCard->SetActive(false);
    if (_interstitialCard) _interstitialCard->SetActive(false);
    // Taken out and cleared before posting. When the callback runs in a later frame the card is
    // down and the time scale restored, so it may open another card.
    auto closed = std::move(_cardClosed);
    _cardClosed = nullptr;
    if (closed) Post([closed, rewarded] { closed(rewarded); });
}

void SubstituteAds::ShowPitch(bool endless) {
    for (auto* pitch : {&_videoEndless, &_fullEndless})
        if (*pitch) (*pitch)->SetActive(endless);
    for (auto* pitch : {&_videoLevels, &_fullLevels})
        if (*pitch) (*pitch)->SetActive(!endless);
}

bool SubstituteAds::BackPressed() {
    if (_card == Card::None) return false;
    AdOverlay::backTakenFrame = engine::Time::frameCount();
    // Before the reward is earned the key works as Skip and forfeits it; afterwards it works as
    // Close and keeps it.
    if (_card == Card::Video)
        CloseCard(!_rewardEarned);
    else if (_closeDelay <= 0)
        CloseCard(false);
    // True even when an interstitial cannot be closed yet: the key counts as used while a card is
    // up.
    return true;
}

engine::Button* SubstituteAds::skipButton() const {
    return _card == Card::Video && !_rewardEarned ? _videoSkip.get() : nullptr;
}

engine::Button* SubstituteAds::closeButton() const {
    if (_card == Card::Video && _rewardEarned) return _videoClose.get();
    if (_card == Card::Interstitial && _closeDelay <= 0) return _interstitialClose.get();
    return nullptr;
}

bool SubstituteAds::bannerShown() const {
    return _bannerStrip && _bannerStrip->activeSelf();
}

void SubstituteAds::UpdateCards(float dt) {
    // Handled before the timers, so a key pressed in the frame in which the countdown ends still
    // counts as a skip.
    if (engine::Input::GetBackKeyDown() && _card != Card::None) BackPressed();

    bool banner = _banner && _banner->requested && _banner->loaded() && _settings.enabled();
    // The strip may be needed before any card has opened, so the objects are built at the first
    // need from either side.
    if (banner && !_bannerStrip) BuildUi();
    if (_bannerStrip && _bannerStrip->activeSelf() != banner) _bannerStrip->SetActive(banner);

    if (_card == Card::None) return;
    _cardTime += dt;
    for (size_t i = 0; i < _bouncers.size(); ++i) {
        if (!_bouncers[i]) continue;
        // Each bubble runs 0.9 radians ahead of its left neighbour, which turns the hops into a
        // wave.
        float phase = _cardTime * 5.0f + float(i) * 0.9f;
        float hop = std::abs(std::sin(phase)) * 46.0f;
        // Squashes only near the ground, below a hop of 8. At hop 0 the cosine is 1, so the width
        // becomes 1.12 and the height 0.88; higher up both are 1.
        float squash = 1.0f + 0.12f * std::max(0.0f, std::cos(phase * 2.0f)) * (hop < 8 ? 1.0f : 0.0f);
        // Centres five bubbles: index 0 is at -140, index 2 at 0 and index 4 at 140.
        _bouncers[i]->transform().SetLocalPosition({(float(i) - 2.0f) * 70.0f, 10 + hop, 0});
        _bouncers[i]->transform().SetLocalScale({squash, 2.0f - squash, 1});
    }
    if (_card == Card::Video && !_rewardEarned) {
        _countdown = std::max(0.0f, _countdown - dt);
        // Rounded up, so 4.2 seconds left reads 5 and the text does not reach 0 while time
        // remains.
        if (_countdownText) _countdownText->text = std::to_string(int(std::ceil(_countdown)));
        if (_countdown <= 0) {
            // Set once, which also ends this branch for later frames. The card stays up until the
            // player closes it.
            _rewardEarned = true;
            if (_countdownText) _countdownText->text = "";
            if (_videoStatus) _videoStatus->text = "Reward earned!";
            if (_videoSkip) _videoSkip->gameObject()->SetActive(false);
            if (_videoClose) _videoClose->gameObject()->SetActive(true);
        }
    } else if (_card == Card::Interstitial && _closeDelay > 0) {
        // BackPressed and closeButton test the same counter, so key and button become available
        // together.
        _closeDelay -= dt;
        if (_closeDelay <= 0 && _interstitialClose) _interstitialClose->gameObject()->SetActive(true);
    }
}

void SubstituteAds::OnDestroy() {
    // Gives the game its clock back if the service goes while a card is up. The card's callback is
    // not called.
    if (_card != Card::None) {
        AdOverlay::shown = false;
        engine::Time::SetTimeScale(_savedTimeScale);
    }
    // Both canvases are kept across scene loads, so they are destroyed explicitly here.
    if (_canvas) GameObject::Destroy(_canvas.get());
    if (_bannerCanvas) GameObject::Destroy(_bannerCanvas.get());
}

namespace {

using namespace WidgetKit;

engine::RectTransform* FullScreen(engine::Transform* parent, const std::string& name, Color top, Color bottom) {
    engine::RectTransform* rt = Rect(name, parent, {0.5f, 0.5f}, kScreenSize, {0, 0});
    rt->Stretch();
    Picture(rt, engine::Sprite::FromTexture(Art::Gradient("ad_" + name, top, bottom, 256)), Color::white(), true);
    return rt;
}

engine::Transform* AdTag(engine::Transform* card) {
    engine::RectTransform* tag = Rect("AdTag", card, {0, 1}, {34, 20}, {10, -10}, {0, 1});
    Picture(tag, PlateSprite("ad_tag", 34, 20, 6, {1.0f, 0.85f, 0.3f}, {0.9f, 0.65f, 0.1f}, {1, 1, 0.8f}));
    Label(tag->transform(), "Text", {34, 20}, {0, 0}, "Ad", 13, {0.3f, 0.15f, 0.0f}, engine::TextAnchor::MiddleCenter,
          {0, 0, 0, 0});
    return tag->transform();
}

}  // namespace

void SubstituteAds::BuildUi() {
    // OpenCard and UpdateCards both call this; whichever comes first builds the banner and both
    // cards, all hidden.
    if (_canvas) return;
    engine::Canvas* canvas = engine::Canvas::Create("AdvertCanvas", 60);
    GameObject::DontDestroyOnLoad(canvas->gameObject());
    _canvas = canvas->gameObject();
    engine::Transform* root = canvas->transform();
    // Makes the click handlers: true forfeits the reward, false closes normally.
    auto self = [this](bool skip) { return [this, skip] { CloseCard(skip); }; };

    // The banner: a slim strip, bottom left, on its own below every dialog.
    engine::Canvas* bannerCanvas = engine::Canvas::Create("BannerCanvas", 30);
    GameObject::DontDestroyOnLoad(bannerCanvas->gameObject());
    _bannerCanvas = bannerCanvas->gameObject();
    engine::RectTransform* strip =
        Rect("Banner", bannerCanvas->transform(), {0, 0}, {BANNER_WIDTH, BANNER_HEIGHT}, {BANNER_LEFT, 0}, {0, 0});
    Picture(strip,
            PlateSprite("ad_banner", int(BANNER_WIDTH), int(BANNER_HEIGHT), 7, {0.36f, 0.2f, 0.62f}, {0.2f, 0.1f, 0.4f},
                        {0.85f, 0.7f, 1.0f}),
            Color(1, 1, 1, 0.94f), true);
    Picture(Rect("Coin", strip->transform(), {0, 0.5f}, {18, 18}, {14, 0}), BubbleArt::Coin());
    Label(strip->transform(), "Text", {230, 20}, {8, 0}, "Bubble Rescue: 120 levels!", 12, Color::white(),
          engine::TextAnchor::MiddleCenter, {0, 0, 0, 0});
    Label(strip->transform(), "AdTag", {24, 16}, {128, 0}, "Ad", 10, {1.0f, 0.85f, 0.3f},
          engine::TextAnchor::MiddleCenter, {0, 0, 0, 0});
    strip->gameObject()->SetActive(false);
    _bannerStrip = strip->gameObject();

    // The video: the game's bubbles hopping on a starry purple, a countdown, skip then close.
    engine::RectTransform* video = FullScreen(root, "VideoCard", {0.42f, 0.2f, 0.7f}, {0.08f, 0.05f, 0.22f});
    engine::Transform* v = video->transform();
    AdTag(v);
    Label(v, "Title", {440, 60}, {0, 210}, "Bubble Rescue", 46, {1.0f, 0.92f, 0.5f});
    // A pitch is a group of its own, so that a label shows or hides whole, shadow and all.
    auto videoLine = [&](const char* name, const char* line) {
        engine::RectTransform* p = Rect(name, v, {0.5f, 0.5f}, {440, 30}, {0, 160});
        Label(p->transform(), "Line", {440, 30}, {0, 0}, line, 22, Color::white());
        return p->gameObject();
    };
    _videoLevels = videoLine("LevelsPitch", "Free the birds in 120 levels!");
    _videoEndless = videoLine("EndlessPitch", "Endless mode: play on and on!");
    engine::RectTransform* stage = Rect("Stage", v, {0.5f, 0.5f}, {400, 140}, {0, 20});
    // The order matters, as UpdateCards places each bubble by its index; until then they all sit
    // at the centre of the stage.
    _bouncers.clear();
    for (int i = 0; i < 5; ++i) {
        engine::RectTransform* b =
            Rect("Bubble" + std::to_string(i), stage->transform(), {0.5f, 0.5f}, {58, 58}, {0, 0});
        Picture(b, i == 2 ? BubbleArt::Coin() : BubbleArt::ColourBubble(i));
        _bouncers.push_back(b->gameObject());
    }
    engine::RectTransform* ring = Rect("Countdown", v, {0.5f, 0.5f}, {90, 90}, {0, -120});
    Picture(ring, CircleSprite("ad_countdown", {0.55f, 0.4f, 0.9f}, {0.3f, 0.15f, 0.6f}, {1.0f, 0.9f, 0.5f}));
    _countdownText = Label(ring->transform(), "Seconds", {90, 80}, {0, 2}, "5", 44, Color::white());
    _videoStatus =
        Label(v, "Status", {440, 30}, {0, -200}, "Watch to the end for your reward", 20, {0.9f, 0.85f, 1.0f});
    // Skip and Close share the top right corner, so only one of them is active at a time; OpenCard
    // starts with Skip and UpdateCards swaps them when the reward is earned.
    _videoSkip = MakeButton(v, "Skip", {96, 40}, {-62, -34}, kBlue, "Skip", 20, self(true), {1, 1});
    _videoClose = MakeButton(v, "Close", {48, 48}, {-38, -38}, kRed, "X", 26, self(false), {1, 1}, true);
    video->gameObject()->SetActive(false);
    _videoCard = video->gameObject();

    // The interstitial: the mode the player is not in on offer, closable after two seconds.
    engine::RectTransform* full = FullScreen(root, "InterstitialCard", {0.15f, 0.45f, 0.75f}, {0.05f, 0.12f, 0.3f});
    engine::Transform* f = full->transform();
    AdTag(f);
    auto pitch = [&](const char* name, const char* title, const char* line) {
        engine::RectTransform* p = Rect(name, f, {0.5f, 0.5f}, {440, 110}, {0, 165});
        Label(p->transform(), "Title", {440, 60}, {0, 25}, title, 44, {1.0f, 0.92f, 0.5f});
        Label(p->transform(), "Line", {440, 30}, {0, -25}, line, 22, Color::white());
        return p->gameObject();
    };
    _fullEndless = pitch("EndlessPitch", "Endless Mode", "How many stages can you clear?");
    _fullLevels = pitch("LevelsPitch", "120 Levels", "Free a bird in every one!");
    engine::RectTransform* row = Rect("Row", f, {0.5f, 0.5f}, {400, 80}, {0, 20});
    // Six bubbles 62 apart, centred from -155 to 155, alternately 14 below and above the row's
    // middle. They are not in `_bouncers`, so they stay still.
    for (int i = 0; i < 6; ++i)
        Picture(Rect("Bubble" + std::to_string(i), row->transform(), {0.5f, 0.5f}, {56, 56},
                     {(float(i) - 2.5f) * 62.0f, i % 2 ? 14.0f : -14.0f}),
                BubbleArt::ColourBubble(i));
    Label(f, "Play", {440, 30}, {0, -90}, "Free to play - no network needed", 18, {0.8f, 0.9f, 1.0f});
    // OpenCard hides it at each showing and UpdateCards brings it back when the delay has run out.
    _interstitialClose = MakeButton(f, "Close", {48, 48}, {-38, -38}, kRed, "X", 26, self(false), {1, 1}, true);
    full->gameObject()->SetActive(false);
    _interstitialCard = full->gameObject();
}
