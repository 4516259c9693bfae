// The shop, the coin tokens and the adverts in the game scene: prices and what each sale leaves,
// the panel's toggle, coins that arrive one per token, rewarded videos from both offers paying
// once, a skipped video, the interstitial policy and the service's cap, what the cards advertise,
// and a game with every advert off.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ControllerAccess.h"
#include "content/SubstituteAds.h"
#include "engine/Button.h"
#include "engine/FrameStats.h"
#include "engine/Storage.h"
#include "engine/Text.h"
#include "engine/platform/File.h"
#include "game/core/Registered.h"
#include "game/gameplay/PowerUp.h"
#include "game/scenes/AdsController.h"
#include "game/scenes/ShopController.h"
#include "gameplay/VictoryTestSupport.h"

using endgame::EndGameTest;

namespace {

class ShopAndAdvertsTest : public EndGameTest {
protected:
    // A game in play, adverts on or off for the run.
    void Play(bool ads, GameMode mode = PUZZLE_MODE) {
        AdSettings::runOverride = ads ? AdSettings::Mode::On : AdSettings::Mode::Off;
        // The adverts object outlives scenes; a new one takes the switch of this run.
        if (Registered<AdsController>::Get()) {
            engine::GameObject::Destroy(Registered<AdsController>::Get()->gameObject());
            engine.Step();
        }
        OpenLevel("TwoShots.xml", mode);
        PlayReady();
        shop = Registered<ShopController>::Get();
        ASSERT_NE(shop, nullptr);
        if (ads) {
            ASSERT_TRUE(StepUntil(
                [] { return Registered<AdsController>::Get() && Registered<AdsController>::Get()->isVideoAvailable(); },
                300));
        }
    }
    SubstituteAds* Service() { return dynamic_cast<SubstituteAds*>(Registered<AdsController>::Get()->mobileAds); }
    int Coins() { return ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0); }
    void SetCoins(int n) {
        ProgressStore::WriteInt(ProgressStore::COIN_KEY, n);
        shop->UpdateShop(true);
    }
    void OpenShop() {
        shop->ShowShopPanel();
        Steps(25);
    }
    std::vector<engine::Button*> Buttons() {
        return {shop->BTN_Wild.get(), shop->BTN_Bomb.get(), shop->BTN_ExtendArrowm.get(), shop->BTN_MoreTurn.get()};
    }
    // Watches the video on show to its end and closes it, or skips it.
    void Watch(bool toTheEnd) {
        ASSERT_TRUE(StepUntil([&] { return Service()->cardShown() == SubstituteAds::Card::Video; }, 30));
        if (!toTheEnd) {
            Steps(30);
            Click(Service()->skipButton()->gameObject());
            return;
        }
        ASSERT_TRUE(StepUntil([&] { return Service()->closeButton() != nullptr; }, 400));
        Click(Service()->closeButton()->gameObject());
    }
    void OpenOffer() {
        gm().RemainBubbleShoot = 0;
        ControllerAccess::Play(*gc)._loadedBubble.reset();
        ControllerAccess::Play(*gc)._waitingBubble.reset();
        gc->ShowOutOfBubble();
        ASSERT_TRUE(StepUntil([&] { return sc->OutOfBubble->activeSelf(); }, 60));
        Steps(32);
    }

    ShopController* shop = nullptr;
};

}  // namespace

// Prices show in what is left: 14 coins less a rainbow leave 4, so it costs 10, and 20 coins less
// the extra shots leave 0, so they cost 20. With an empty purse and a video on offer all four
// buttons stay usable, but a click opens the notice and takes nothing.
TEST_F(ShopAndAdvertsTest, WhatEachPurseCanBuyAndWhatTheSaleLeaves) {
    struct Case {
        int coins;
        // Also switches the adverts for the round, as it is handed to Play.
        bool video;
        // In the order of Buttons(): wild, bomb, long arrow, more shots.
        bool usable[4];
        int buy;
        int coinsAfter;
        bool notice;  // the sale opens the not-enough-coins notice instead
    };
    const Case cases[] = {
        {14, false, {true, false, false, false}, POWERUP_RAINBOW, 4, false},
        {20, false, {true, true, true, true}, POWERUP_MORE_SHOTS, 0, false},
        {0, true, {true, true, true, true}, POWERUP_BOMB, 0, true},
        {0, true, {true, true, true, true}, POWERUP_LONG_ARROW, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("coins " + std::to_string(c.coins) + ", buying " + std::to_string(c.buy));
        Play(c.video);
        SetCoins(c.coins);
        OpenShop();
        ASSERT_TRUE(shop->IsShopPanelVisible());
        auto buttons = Buttons();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->interactable, c.usable[i]) << "button " << i;
        // Read before the click, so that the check below measures only what the sale adds.
        int shots = gm().RemainBubbleShoot;
        Click(buttons[c.buy]->gameObject());
        Steps(25);
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(sc->NECoins->activeSelf(), c.notice);
        EXPECT_EQ(shop->IsShopPanelVisible(), c.notice) << "a sale hides the panel";
        // Only a paid sale of extra shots adds 5; the other goods, and a click that ends in the
        // notice, leave the stock as it was.
        EXPECT_EQ(gm().RemainBubbleShoot, shots + (c.buy == POWERUP_MORE_SHOTS && !c.notice ? 5 : 0));
        if (c.notice) {
            EXPECT_EQ(sc->btnWatchNE->activeSelf(), true) << "the notice offers the video";
        } else {
            // The purse must have reached the save file too, not just the store in memory.
            EXPECT_NE(SaveFile().find(Entry(ProgressStore::COIN_KEY, c.coinsAfter)), std::string::npos);
        }
    }
}

// A second rainbow or bomb is sold for the waiting bubble; once neither launcher bubble can take
// one, its button cannot be pressed at any purse, and a sale that comes anyway takes no coin.
TEST_F(ShopAndAdvertsTest, ASaleThatWouldGiveNothingIsRefusedAndTakesNoCoins) {
    struct Case {
        int first, second;
        int coinsLeft;  // of 40
    };
    const Case cases[] = {{POWERUP_RAINBOW, POWERUP_RAINBOW, 20}, {POWERUP_RAINBOW, POWERUP_BOMB, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE("buying " + std::to_string(c.first) + " then " + std::to_string(c.second));
        Play(false);
        SetCoins(40);
        for (int power : {c.first, c.second}) {
            OpenShop();
            ASSERT_TRUE(Buttons()[power]->interactable);
            Click(Buttons()[power]->gameObject());
            Steps(25);
        }
        EXPECT_EQ(Coins(), c.coinsLeft);
        EXPECT_EQ(gc->loadedBubble()->ID, c.first == POWERUP_RAINBOW ? 27 : 26) << "not replaced";
        EXPECT_EQ(gc->waitingBubble()->ID, c.second == POWERUP_RAINBOW ? 27 : 26);

        OpenShop();
        EXPECT_FALSE(Buttons()[POWERUP_RAINBOW]->interactable);
        EXPECT_FALSE(Buttons()[POWERUP_BOMB]->interactable);
        EXPECT_EQ(Buttons()[POWERUP_LONG_ARROW]->interactable, c.coinsLeft >= 20) << "the others follow the purse";
        for (int power : {POWERUP_RAINBOW, POWERUP_BOMB}) shop->ChoosePower(power);
        EXPECT_EQ(Coins(), c.coinsLeft);
        EXPECT_FALSE(sc->NECoins->activeSelf());
        EXPECT_TRUE(shop->IsShopPanelVisible()) << "nothing was sold";
        EXPECT_NE(SaveFile().find(Entry(ProgressStore::COIN_KEY, c.coinsLeft)), std::string::npos);
    }
}

TEST_F(ShopAndAdvertsTest, TheShopButtonTogglesThePanelButNotOverAPauseOrAfterTheEnd) {
    Play(false);
    EXPECT_TRUE(StepUntil([&] { return shop->ShopButton->interactable; }, 90)) << "usable after the introduction";
    Click(shop->ShopButton->gameObject());
    Steps(25);
    ASSERT_TRUE(shop->IsShopPanelVisible());
    EXPECT_TRUE(shop->blackImg->activeSelf());
    // An aim begun while the panel shows is no aim.
    gc->TouchBegan({0, 1, 0});
    EXPECT_FALSE(gc->usingArrow());
    Click(shop->ShopButton->gameObject());
    Steps(25);
    EXPECT_FALSE(shop->IsShopPanelVisible());
    EXPECT_FALSE(shop->blackImg->activeSelf());

    gc->SetGamePaused(true);
    shop->ShowShopPanel();
    EXPECT_FALSE(shop->IsShopPanelVisible()) << "not while paused";
    gc->SetGamePaused(false);
    ControllerAccess::SetPhase(*gc, GamePhase::Ended);
    shop->ShowShopPanel();
    EXPECT_FALSE(shop->IsShopPanelVisible()) << "not after the end";
}

TEST_F(ShopAndAdvertsTest, ThreeCoinsPoppedAtOnceArriveAsThreeCoinsOnePerToken) {
    Play(false);
    SetCoins(0);
    for (float x : {-1.0f, 0.0f, 1.0f}) shop->SpawnCoinAt({x, 1.5f, 0});
    Steps(10);
    EXPECT_EQ(Coins(), 0) << "the coins are paid as the tokens arrive";
    ASSERT_TRUE(StepUntil([&] { return Coins() == 3; }, 40));
    EXPECT_EQ(shop->HUD_CoinCounter->text, "3");
    Steps(5);
    EXPECT_EQ(Coins(), 3);
    EXPECT_EQ(gc->sceneParts().CoinAttacher->childCount(), 0) << "the tokens are gone";
    EXPECT_NE(SaveFile().find(Entry(ProgressStore::COIN_KEY, 3)), std::string::npos);

    // Tokens still flying when the win menu clears them pay on their way out.
    shop->SpawnCoinAt({0, 1.5f, 0});
    shop->SpawnCoinAt({0, 1.0f, 0});
    gc->StartRoutine(gc->ShowWinMenuSequence(0, 0));
    Steps(10);
    EXPECT_EQ(gc->sceneParts().CoinAttacher->childCount(), 0);
    EXPECT_EQ(Coins(), 5);
}

// Every arriving coin commits. With the game's background writes, a disk that takes 200 ms for one
// write (a phone's storage under load) holds up no frame of the chain, and the purse on the disk
// ends with every coin.
TEST_F(ShopAndAdvertsTest, ACoinChainDuringAWriteOfTwoHundredMillisecondsKeepsEveryFrameInBudget) {
    Play(false);
    SetCoins(0);
    ProgressStore::FinishWrites();
    ProgressStore::SetBackgroundWrites(true);
    std::atomic<int> replaces{0};
    std::atomic<bool> holding{false};  // the first write has begun and is held
    struct ClearInjector {
        ~ClearInjector() {
            ProgressStore::FinishWrites();
            engine::platform::SetFaultInjectorForTests({});
        }
    } clear;
    engine::platform::SetFaultInjectorForTests([&](engine::platform::FileOp op, const std::string&) {
        if (op == engine::platform::FileOp::Replace && replaces++ == 0) {
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return 0;
    });
    engine::FrameStats stats;
    int spawned = 0;
    for (int frame = 0; frame < 90; ++frame) {
        if (frame < 40 && frame % 2 == 0) {
            shop->SpawnCoinAt({-1.0f + 0.05f * float(frame), 1.5f, 0});
            ++spawned;
        }
        const auto began = std::chrono::steady_clock::now();
        engine.Step();
        stats.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count(), 0, 0,
                  false);
        // Once the first coin has committed, the frames after it must run while its write is held:
        // on a busy machine the writer may not have been scheduled yet, so give it the time.
        const auto waitFrom = std::chrono::steady_clock::now();
        while (Coins() > 0 && !holding && std::chrono::steady_clock::now() - waitFrom < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Coins(), spawned) << "the chain arrived within the frames";
    ASSERT_TRUE(holding) << "the chain committed, and its first write was held";
    const engine::FrameStats::Pass slowest = stats.Slowest(1).front();
    // A frame that waited for the held write takes its 200 ms. The frame budget itself is game_bench's
    // figure: in a suite run in parallel the scheduler alone may hold a frame for some milliseconds.
    EXPECT_LT(slowest.totalMs, 100.0) << "frame " << slowest.index << " waited";
    ProgressStore::FinishWrites();
    EXPECT_NE(SaveFile().find(Entry(ProgressStore::COIN_KEY, spawned)), std::string::npos);
    EXPECT_EQ(ProgressStore::NotSavingReason(), "");
}

TEST_F(ShopAndAdvertsTest, AVideoWatchedFromTheOutOfShotsOfferAddsFiveShotsOnce) {
    Play(true);
    SetCoins(0);
    OpenOffer();
    EXPECT_TRUE(sc->btnWatch->activeSelf());
    EXPECT_FALSE(sc->btnBuy->activeSelf());
    Click(sc->btnWatch.get());
    Watch(true);
    ASSERT_TRUE(StepUntil([&] { return !sc->OutOfBubble->activeSelf(); }, 60));
    Steps(5);
    EXPECT_FALSE(gc->gameEnded());
    EXPECT_FALSE(gc->gamePaused()) << "play goes on";
    // The five shots, two of them loaded into the launcher by now.
    EXPECT_EQ(gm().RemainBubbleShoot + (gc->loadedBubble() ? 1 : 0) + (gc->waitingBubble() ? 1 : 0), 5);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(ShopAndAdvertsTest, AVideoWatchedFromTheCoinsNoticeAddsTwentyCoinsOnceHoweverOftenItsCloseIsReported) {
    Play(true);
    SetCoins(0);
    OpenShop();
    Click(shop->BTN_Wild->gameObject());
    ASSERT_TRUE(StepUntil([&] { return sc->NECoins->activeSelf(); }, 30));
    Steps(30);
    // The first service's video, whose close events can come more than once.
    IRewardBasedVideoAd& video = Registered<AdsController>::Get()->mobileAds->RewardBasedVideo();
    ASSERT_TRUE(video.IsLoaded());
    // The events are raised by hand in the order of a watched video: started, rewarded, closed.
    // The second close must pay nothing; paying on both would give 40 coins instead of 20.
    video.OnAdStarted.Raise();
    video.OnAdRewarded.Raise("coins", 1);
    video.OnAdClosed.Raise();
    video.OnAdClosed.Raise();
    Steps(40);
    EXPECT_EQ(Coins(), 20);
    EXPECT_FALSE(sc->NECoins->activeSelf());
    EXPECT_NE(SaveFile().find(Entry(ProgressStore::COIN_KEY, 20)), std::string::npos);
    EXPECT_TRUE(shop->BTN_MoreTurn->interactable) << "the shop shows the new purse";

    // The same through the substitute's own card: the watch button, the countdown, the close.
    SetCoins(0);
    // Choosing a power with an empty purse brings the notice back without a click on the shop. The
    // wait then also covers the time until a video is available again.
    shop->ChoosePower(POWERUP_RAINBOW);
    ASSERT_TRUE(StepUntil(
        [&] { return sc->NECoins->activeSelf() && Registered<AdsController>::Get()->isVideoAvailable(); }, 300));
    Steps(30);
    Click(sc->btnWatchNE.get());
    Watch(true);
    Steps(40);
    // The purse was set back to 0, so 20 means one payment for this video as well.
    EXPECT_EQ(Coins(), 20);
}

TEST_F(ShopAndAdvertsTest, ASkippedVideoClosesTheOfferAndWithNoShotsLeftLoses) {
    Play(true);
    SetCoins(0);
    OpenOffer();
    Click(sc->btnWatch.get());
    Watch(false);
    ASSERT_TRUE(StepUntil([&] { return !sc->OutOfBubble->activeSelf(); }, 60));
    Steps(3);
    EXPECT_TRUE(gc->gameEnded());
    EXPECT_EQ(gc->gameResult(), -1);
    EXPECT_EQ(gm().RemainBubbleShoot, 0) << "no reward for a skip";
}

TEST_F(ShopAndAdvertsTest, WithEveryAdvertOffNoVideoIsEverOfferedAndTheShopFollowsTheCoins) {
    Play(false);
    Steps(300);
    ASSERT_TRUE(Registered<AdsController>::Get());
    EXPECT_FALSE(Registered<AdsController>::Get()->isVideoAvailable());
    EXPECT_FALSE(Service()->bannerShown());
    SetCoins(10);
    auto buttons = Buttons();
    EXPECT_TRUE(buttons[0]->interactable);
    EXPECT_FALSE(buttons[1]->interactable);
    gm().RemainBubbleShoot = 0;
    SetCoins(5);
    ControllerAccess::Play(*gc)._loadedBubble.reset();
    ControllerAccess::Play(*gc)._waitingBubble.reset();
    gc->ShowOutOfBubble();
    EXPECT_TRUE(gc->gameEnded()) << "no coins and no video: no offer";
}

// Every text of the card on show that a player can see, in lower case.
std::string ShownText(engine::Transform& t) {
    if (!t.gameObject()->activeInHierarchy()) return "";
    std::string out;
    if (auto* text = t.gameObject()->GetComponent<engine::Text>())
        for (char c : text->text) out += char(std::tolower(static_cast<unsigned char>(c)));
    for (engine::Transform* child : t.children()) out += " " + ShownText(*child);
    return out;
}

TEST_F(ShopAndAdvertsTest, InARunsFirstGamesNoInterstitialShowsNotEvenOnLeavingFromThePauseMenu) {
    Play(true);
    Steps(200);  // the interstitial has long loaded
    sc->DoAction(GameSceneController::HOME);
    Steps(5);
    EXPECT_EQ(Service()->cardShown(), SubstituteAds::Card::None);
    EXPECT_TRUE(Service()->interstitialsShown().empty());
}

TEST_F(ShopAndAdvertsTest, ACardNeverAdvertisesTheModeBeingPlayed) {
    // No cap: an interstitial as soon as a game has finished.
    engine::Settings::SetString(AdSettings::FREE_GAMES_KEY, "0");
    engine::Settings::SetString(AdSettings::GAP_MINUTES_KEY, "0");
    struct Case {
        GameMode mode;
        const char* played;  // the mode's name, which its cards never show
        const char* other;   // the other mode's, which the interstitial shows
    };
    for (Case c : {Case{PUZZLE_MODE, "level", "endless"}, Case{ENDLESS_MODE, "endless", "level"}}) {
        SCOPED_TRACE(c.played);
        Play(true, c.mode);
        SetCoins(0);
        OpenOffer();
        Click(sc->btnWatch.get());
        ASSERT_TRUE(StepUntil([&] { return Service()->cardShown() == SubstituteAds::Card::Video; }, 30));
        engine::GameObject* cards = engine::GameObject::Find("AdvertCanvas");
        ASSERT_NE(cards, nullptr);
        std::string video = ShownText(cards->transform());
        EXPECT_EQ(video.find(c.played), std::string::npos) << video;
        EXPECT_NE(video.find(c.other), std::string::npos) << video;
        Watch(false);
        ASSERT_TRUE(StepUntil([&] { return gc->gameEnded(); }, 120));
        ASSERT_TRUE(StepUntil([&] { return Service()->gamesFinished() > 0; }, 5));
        ASSERT_TRUE(StepUntil([&] { return Registered<AdsController>::Get()->isVideoAvailable(); }, 300));

        Registered<AdsController>::Get()->ShowInterstitial();
        ASSERT_EQ(Service()->cardShown(), SubstituteAds::Card::Interstitial);
        Steps(2);
        std::string full = ShownText(cards->transform());
        EXPECT_EQ(full.find(c.played), std::string::npos) << full;
        EXPECT_NE(full.find(c.other), std::string::npos) << full;
        ASSERT_TRUE(StepUntil([&] { return Service()->closeButton() != nullptr; }, 200));
        Click(Service()->closeButton()->gameObject());
        Steps(3);
    }
}

namespace {

// Services whose answers a test sets, to see the interstitial policy alone.
struct FakeInterstitial : IInterstitialAd {
    bool loaded = false;
    // Points to the counter in FakeAds, because the ad itself is handed over to the controller;
    // the count can still be read there.
    int* shown;
    explicit FakeInterstitial(int* s) : shown(s) {}
    void LoadAd(const AdRequest&) override {}
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++*shown; }
};
struct FakeVideo : IRewardBasedVideoAd {
    void LoadAd(const AdRequest&, const std::string&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};
struct FakeAds : IMobileAdsSdk {
    bool interstitialLoaded = false;
    int interstitialsShown = 0;
    FakeVideo video;
    std::unique_ptr<IBannerView> CreateBanner(const std::string&, AdSize, AdPosition) override { return nullptr; }
    std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string&) override {
        auto i = std::make_unique<FakeInterstitial>(&interstitialsShown);
        // Copied when the ad is created, so a test has to set interstitialLoaded before the
        // controller asks for one.
        i->loaded = interstitialLoaded;
        return i;
    }
    IRewardBasedVideoAd& RewardBasedVideo() override { return video; }
};
struct FakeNetwork : IVideoNetworkSdk {
    std::vector<std::string> shown;
    bool throws = false;
    void Initialize(const std::string&) override {}
    void AddListener(IVideoNetworkListener*) override {}
    void RemoveListener(IVideoNetworkListener*) override {}
    bool IsReady(const std::string&) const override { return true; }
    void Show(const std::string& placement) override {
        // Throws before the placement is noted, so a failed show leaves no entry.
        if (throws) throw std::runtime_error("no player");
        shown.push_back(placement);
    }
};

}  // namespace

// A loaded ad of the first service wins whatever the count: 3 games, one shown there, none by the
// second. Without it, 4 and 2 games give one from the second service, 3 and 1 give none.
TEST(AdvertsPolicyTest, WithoutAFirstServiceInterstitialTheSecondsShowsOnlyOnAnEvenGameCount) {
    engine::Engine engine;
    struct Case {
        bool firstLoaded;
        int games;
        int firstShown;
        size_t secondShown;
    };
    const Case cases[] = {{true, 3, 1, 0}, {false, 3, 0, 0}, {false, 4, 0, 1}, {false, 1, 0, 0}, {false, 2, 0, 1}};
    for (const Case& c : cases) {
        FakeAds first;
        first.interstitialLoaded = c.firstLoaded;
        FakeNetwork second;
        engine::GameObject* obj = engine::GameObject::Create("AdsController");
        auto* ads = obj->AddComponent<AdsController>();
        ads->mobileAds = &first;
        ads->videoNetwork = &second;
        engine.Step();
        // The count is static, so each case sets it and the end of the test puts it back to 0 for
        // the tests that follow.
        GameSceneController::CountGamePlay = c.games;
        ads->ShowInterstitial();
        EXPECT_EQ(first.interstitialsShown, c.firstShown) << "games " << c.games;
        EXPECT_EQ(second.shown.size(), c.secondShown) << "games " << c.games;
        if (!second.shown.empty()) {
            EXPECT_EQ(second.shown[0], "Full");
        }
        second.throws = true;
        EXPECT_NO_THROW(ads->ShowInterstitial()) << "the second service's failure is caught";
        // The controller holds pointers to the two fakes, which are locals of this round, so it is
        // destroyed and a frame stepped while they still exist.
        engine::GameObject::Destroy(obj);
        engine.Step();
    }
    GameSceneController::CountGamePlay = 0;
}

TEST(AdvertsPolicyTest, TheRequestCarriesTheTargetingOptions) {
    AdRequest r = AdsController::BuildRequest();
    EXPECT_EQ(r.testDevices, (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
    EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(r.gender, AdGender::Female);
    // Packs year, month and day into one number, two digits each for month and day, so a single
    // comparison covers all three.
    EXPECT_EQ(r.birthYear * 10000 + r.birthMonth * 100 + r.birthDay, 19970101);
    EXPECT_FALSE(r.tagForChildDirectedTreatment);
    EXPECT_EQ(r.extras.at("color_bg"), "9B30FF");
}
