// The autoplay bot: its predicted landings are the game's own, it plays only through input events,
// the same seed gives the same game (a new game is told by its controller, not its address), and
// in the attract mode it answers the out-of-shots offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ControllerAccess.h"
#include "app/AutoplayGame.h"
#include "app/GameReport.h"
#include "engine/Engine.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/autoplay/BoardSnapshot.h"
#include "game/autoplay/ShotTracer.h"
#include "game/board/Bubble.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "game/scenes/AdSdk.h"
#include "game/scenes/GameSceneController.h"

namespace {

using autoplay::AutoplayBot;
using autoplay::Strength;
using Event = engine::InputEvents::Event;

LevelRun RunOf(int level, Strength strength, uint32_t seed) {
    LevelRun r;
    r.level = level;
    r.strength = strength;
    r.seed = seed;
    return r;
}

struct TimedEvent {
    long long frame;
    Event event;
};

bool SameEvents(const std::vector<TimedEvent>& a, const std::vector<TimedEvent>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TimedEvent& x, const TimedEvent& y) {
        return x.frame == y.frame && x.event.kind == y.event.kind && x.event.id == y.event.id &&
               x.event.position == y.event.position;
    });
}

// Steps until the bot would aim: nothing moves on the board and the loaded bubble is at rest.
bool StepUntilReady(engine::Engine& engine, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
        GameplayController* gc = Registered<GameplayController>::Get();
        if (gc && AutoplayBot::ReadyToAim(*gc)) return true;
        if (gc && gc->gameStarted() && gc->gameEnded()) return false;
        if (gc && gc->allLoadingDone() && !gc->startGamePhase1Ended())
            engine.Inject({engine::InputEvents::Kind::MouseDown, 0, {240, 400}});
        else if (engine.input().GetMouseButton(0))
            engine.Inject({engine::InputEvents::Kind::MouseUp, 0, {240, 400}});
        engine.Step();
    }
    return false;
}

// One game played by the bot; every event it makes is kept and passed on to the engine.
struct BotGame {
    std::vector<TimedEvent> events;
    std::string report;
    int shots = 0;
};

BotGame PlayWithBot(int level, Strength strength, uint32_t seed, int frames) {
    BotGame out;
    HeadlessGame game(RunOf(level, strength, seed));
    AutoplayBot bot(strength, seed);
    engine::Engine& engine = game.engine();
    bot.SetSink([&](const Event& e) {
        out.events.push_back({engine.time().frameCount + 1, e});
        engine.Inject(e);
    });
    for (int f = 0; f < frames; ++f) {
        bot.Feed(engine);
        engine.Step();
    }
    out.report = CollectGameReport().ToJson();
    out.shots = bot.shotsFired();
    return out;
}

std::string Replay(int level, uint32_t seed, const std::vector<TimedEvent>& events, int frames) {
    HeadlessGame game(RunOf(level, Strength::Strong, seed));
    engine::Engine& engine = game.engine();
    size_t next = 0;
    for (int f = 0; f < frames; ++f) {
        while (next < events.size() && events[next].frame <= engine.time().frameCount + 1)
            engine.Inject(events[next++].event);
        engine.Step();
    }
    return CollectGameReport().ToJson();
}

}  // namespace

// Levels with see-through bubbles on the way (41: transparent, 51: coins) and the tallest board.
class PredictedLanding : public ::testing::TestWithParam<int> {};

TEST_P(PredictedLanding, IsWhereTheGameLandsTheShot) {
    HeadlessGame game(RunOf(GetParam(), Strength::Strong, 5));
    engine::Engine& engine = game.engine();
    autoplay::ShotPlanner planner = AutoplayBot::PlannerFor(Strength::Strong);
    // A fan of aims, some straight at the board, some off one wall or both.
    const float angles[] = {90.0f, 61.3f, 118.7f, 24.0f, 156.0f, 12.5f, 167.5f, 100.2f, 79.9f, 35.35f, 143.3f};
    int checked = 0;
    for (float angle : angles) {
        if (!StepUntilReady(engine)) break;
        GameplayController* gc = Registered<GameplayController>::Get();
        autoplay::BoardSnapshot snapshot;
        ASSERT_TRUE(autoplay::BoardSnapshot::Capture(*gc, snapshot));
        std::optional<autoplay::Aim> aim = planner.AimAt(snapshot, angle);
        ASSERT_TRUE(aim) << angle;
        autoplay::TraceResult predicted = autoplay::Trace(snapshot, autoplay::VelocityTowards(snapshot, aim->touch));
        ASSERT_TRUE(predicted.landed) << angle;

        engine::Ref<Bubble> shot = gc->loadedBubble();
        engine.Inject({engine::InputEvents::Kind::MouseDown, 0, aim->screen});
        engine.Step();
        engine.Inject({engine::InputEvents::Kind::MouseUp, 0, aim->screen});
        engine.Step();
        ASSERT_FALSE(gc->ShotsInFlight().empty()) << "the release at " << angle << " degrees threw nothing";
        for (int i = 0; i < 2000 && !gc->ShotsInFlight().empty(); ++i) engine.Step();
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->_positionX, predicted.column) << "aim " << angle << " degrees, shot " << checked;
        EXPECT_EQ(shot->_positionY, predicted.row) << "aim " << angle << " degrees, shot " << checked;
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

INSTANTIATE_TEST_SUITE_P(Levels, PredictedLanding, ::testing::Values(1, 41, 51, 120));

TEST(AutoplayBot, PlaysOnlyThroughInputEvents) {
    // The bot's events alone, fed to a game without the bot, play the same game to the same end.
    for (Strength s : {Strength::Strong, Strength::Casual}) {
        BotGame played = PlayWithBot(3, s, 21, 2400);
        ASSERT_GT(played.shots, 0);
        EXPECT_EQ(Replay(3, 21, played.events, 2400), played.report) << autoplay::StrengthName(s);
        EXPECT_NE(played.report.find("\"result\": \"won\""), std::string::npos) << played.report;
    }
}

TEST(AutoplayBot, TheSameSeedGivesTheSameGame) {
    BotGame a = PlayWithBot(7, Strength::Casual, 99, 1500);
    BotGame b = PlayWithBot(7, Strength::Casual, 99, 1500);
    EXPECT_TRUE(SameEvents(a.events, b.events));
    EXPECT_EQ(a.report, b.report);
    // The casual hand wavers differently with another seed.
    BotGame c = PlayWithBot(7, Strength::Casual, 100, 1500);
    EXPECT_FALSE(SameEvents(a.events, c.events));
}

TEST(AutoplayBot, OnlyTheCasualHandWandersWithTheAimError) {
    // Level 30 is won on these seeds by a casual player who aims true; a hand ten degrees wide
    // misses often enough to lose some of them. The strong bot aims true whatever the setting.
    int trueWins = 0, wideWins = 0;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        LevelRun run = RunOf(30, Strength::Casual, seed);
        run.casualAimError = 0;
        trueWins += PlayLevel(run).result == GameOutcome::Result::Won;
        run.casualAimError = 10;
        wideWins += PlayLevel(run).result == GameOutcome::Result::Won;
    }
    EXPECT_EQ(trueWins, 4);
    EXPECT_LT(wideWins, trueWins);

    LevelRun strong = RunOf(30, Strength::Strong, 1);
    const GameOutcome usual = PlayLevel(strong);
    strong.casualAimError = 10;
    const GameOutcome wide = PlayLevel(strong);
    EXPECT_EQ(wide.result, usual.result);
    EXPECT_EQ(wide.shots, usual.shots);
    EXPECT_EQ(wide.frames, usual.frames);
}

TEST(AutoplayBot, InTheAttractModeWatchesTheOfferedVideoOnceAndThenLetsTheGameEnd) {
    // One shot on a board it cannot clear in one, no coins, adverts on: the out-of-shots offer
    // can only show its video.
    LevelRun run = RunOf(1, Strength::Strong, 4);
    run.levelsDir = std::string(BR_SOURCE_DIR) + "/tests/autoplay/fixtures/one-shot";
    HeadlessGame game(run);
    AutoplayBot bot(Strength::Strong, 4);
    bot.SetPlaysOn(true);
    engine::Engine& engine = game.engine();
    int videoFrames = 0, offers = 0;
    bool offerShown = false;
    GameplayController* gc = nullptr;
    for (int f = 0; f < 6000; ++f) {
        bot.Feed(engine);
        engine.Step();
        gc = Registered<GameplayController>::Get();
        auto* sc = Registered<GameSceneController>::Get();
        const bool offer = sc && sc->OutOfBubble && sc->OutOfBubble->activeSelf();
        if (offer && !offerShown) {
            ++offers;
            EXPECT_TRUE(sc->btnWatch->activeSelf()) << "the offer shows its video";
        }
        offerShown = offer;
        if (offer && AdOverlay::shown) ++videoFrames;
        if (gc && gc->gameEnded()) break;
    }
    ASSERT_NE(gc, nullptr);
    EXPECT_GT(videoFrames, 5 * 60) << "the video ran to its end under the offer";
    EXPECT_GT(bot.shotsFired(), 1) << "the shots the video paid were played";
    EXPECT_TRUE(gc->gameEnded()) << "the bot stopped at the offer";
    if (gc->gameResult() < 0) {
        EXPECT_EQ(offers, 2) << "offered again, the bot let the game end";
    }
}

TEST(AutoplayBot, TellsANewGameByItsControllerNotItsAddress) {
    // The next game's controller is often made where the last one stood (the allocator hands the
    // freed block back): the bot must still start that game afresh and hurry its introduction.
    HeadlessGame game(RunOf(1, Strength::Strong, 5));
    engine::Engine& engine = game.engine();
    AutoplayBot bot(Strength::Strong, 5);
    int taps = 0;
    bot.SetSink([&](const Event& e) { taps += e.kind == engine::InputEvents::Kind::MouseDown; });
    alignas(GameplayController) unsigned char storage[sizeof(GameplayController)];
    for (int round = 1; round <= 2; ++round) {
        auto* gc = new (storage) GameplayController;
        Registered<GameplayController>::Set(gc);
        ControllerAccess::SetPhase(*gc, GamePhase::Introduction1);
        bot.Feed(engine);
        EXPECT_EQ(taps, round) << "game " << round << " hurried";
        Registered<GameplayController>::Reset();
        gc->~GameplayController();
    }
}

TEST(AutoplayCards, TheBotClosesAHelpCardAndPlaysTheLevelThrough) {
    for (int level : {1, 11}) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelRun run = RunOf(level, Strength::Strong, 3);
        run.helpCards = true;
        HeadlessGame game(run);
        AutoplayBot bot(Strength::Strong, 3);
        engine::Engine& engine = game.engine();
        bool cardSeen = false;
        for (int f = 0; f < 60 * 60 && CollectGameReport().ToJson().find("\"result\": \"won\"") == std::string::npos;
             ++f) {
            bot.Feed(engine);
            engine.Step();
            auto* sc = Registered<GameSceneController>::Get();
            cardSeen = cardSeen || (sc && sc->HelpCard && sc->HelpCard->activeSelf());
        }
        EXPECT_TRUE(cardSeen);
        EXPECT_NE(CollectGameReport().ToJson().find("\"result\": \"won\""), std::string::npos);
        EXPECT_GT(bot.shotsFired(), 0);
    }
}
