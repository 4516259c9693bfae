// The casual bot plays on what a person has: the bubbles on the screen, the landings the dotted
// aiming line shows, the charge bar when it is stuck, and its coins when the shots run out; and
// every point it presses is on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControllerAccess.h"
#include "app/AutoplayGame.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/autoplay/AimLine.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/autoplay/BoardSnapshot.h"
#include "game/autoplay/ShotTracer.h"
#include "game/board/Bubble.h"
#include "game/board/IBubbleBoard.h"
#include "game/core/BubbleKinds.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/PowerUpController.h"
#include "game/scenes/AdsController.h"
#include "game/scenes/GameSceneController.h"

namespace {

using autoplay::AutoplayBot;
using autoplay::Strength;
using Event = engine::InputEvents::Event;
using K = engine::InputEvents::Kind;

std::string Fixture(const std::string& name) {
    return std::string(BR_SOURCE_DIR) + "/tests/autoplay/fixtures/" + name;
}

LevelRun RunOf(const std::string& fixture, int level, uint32_t seed) {
    LevelRun r;
    r.level = level;
    r.strength = Strength::Casual;
    r.seed = seed;
    r.levelsDir = fixture.empty() ? std::string() : Fixture(fixture);
    return r;
}

GameplayController* Controller() {
    return Registered<GameplayController>::Get();
}

// Steps until the bot would aim, hurrying the introduction as a person does.
bool StepUntilReady(engine::Engine& engine, int limit = 1500) {
    for (int i = 0; i < limit; ++i) {
        GameplayController* gc = Controller();
        if (gc && AutoplayBot::ReadyToAim(*gc)) return true;
        if (gc && gc->allLoadingDone() && !gc->startGamePhase1Ended())
            engine.Inject({K::MouseDown, 0, {240, 400}});
        else if (engine.input().GetMouseButton(0))
            engine.Inject({K::MouseUp, 0, {240, 400}});
        engine.Step();
    }
    return false;
}

// Feeds the bot until it has decided its first shot (or `limit` frames pass).
bool FeedUntilFirstPlan(AutoplayBot& bot, engine::Engine& engine, int limit = 1500) {
    for (int f = 0; f < limit; ++f) {
        bot.Feed(engine);
        engine.Step();
        if (bot.lastPlan().valid) return true;
    }
    return false;
}

}  // namespace

TEST(CasualBot, SeesNothingAboveTheView) {
    // Two boards alike but for row 0, ten rows above the view: the dragon far left or far right.
    struct Seen {
        int loaded = 0, waiting = 0;
        autoplay::Plan plan;
        size_t hidden = 0;
    };
    auto play = [](const char* fixture) {
        Seen seen;
        HeadlessGame game(RunOf(fixture, 1, 11));
        AutoplayBot bot(Strength::Casual, 11);
        EXPECT_TRUE(FeedUntilFirstPlan(bot, game.engine())) << fixture;
        GameplayController* gc = Controller();
        seen.loaded = gc->loadedBubble() ? gc->loadedBubble()->ID : 0;
        seen.waiting = gc->waitingBubble() ? gc->waitingBubble()->ID : 0;
        seen.plan = bot.lastPlan();
        autoplay::BoardSnapshot all, inView;
        autoplay::BoardSnapshot::Capture(*gc, all);
        autoplay::BoardSnapshot::Capture(*gc, inView, true);
        seen.hidden = all.bubbles.size() - inView.bubbles.size();
        return seen;
    };
    const Seen left = play("hidden-left"), right = play("hidden-right");
    ASSERT_GE(left.hidden, 9u) << "row 0 at least is out of the view";
    ASSERT_EQ(left.loaded, right.loaded) << "both games deal alike";
    ASSERT_EQ(left.waiting, right.waiting);
    EXPECT_EQ(left.plan.aim.screen, right.plan.aim.screen);
    EXPECT_EQ(left.plan.column, right.plan.column);
    EXPECT_EQ(left.plan.row, right.plan.row);
    EXPECT_EQ(left.plan.swap, right.plan.swap);
}

TEST(CasualBot, ItsAimingLineIsTheOneTheGameDraws) {
    // Level 1 draws only the dot on a wall, level 5 the first stretch of the mirrored line, and
    // the long line all of it; a fan of aims, straight at the board and off either wall.
    struct Line {
        int level;
        bool longLine;
    };
    for (Line l : {Line{1, false}, Line{5, false}, Line{5, true}}) {
        const int level = l.level;
        HeadlessGame game(RunOf("", level, 3));
        engine::Engine& engine = game.engine();
        ASSERT_TRUE(StepUntilReady(engine)) << level;
        GameplayController* gc = Controller();
        ControllerAccess::Play(*gc)._arrowUpgraded = l.longLine;
        ArrowController* arrow = gc->sceneParts()._shootArrow.get();
        ASSERT_NE(arrow, nullptr);
        autoplay::ShotPlanner planner = AutoplayBot::PlannerFor(Strength::Casual);
        int bounced = 0;
        for (float angle : {90.0f, 62.0f, 118.0f, 30.0f, 150.0f, 20.0f, 160.0f, 12.0f, 168.0f}) {
            autoplay::BoardSnapshot s;
            ASSERT_TRUE(autoplay::BoardSnapshot::Capture(*gc, s, true));
            std::optional<autoplay::Aim> aim = planner.AimAt(s, angle);
            ASSERT_TRUE(aim) << angle;
            // Press and hold at the aim: the game lays its dots out; the release is taken back
            // below the launcher, where it throws nothing.
            engine.Inject({K::MouseDown, 0, aim->screen});
            engine.Step();
            engine.Step();
            const float turned =
                std::atan2(aim->touch.y - s.lineOrigin.y, aim->touch.x - s.lineOrigin.x) * engine::kRad2Deg;
            const autoplay::AimLine line = autoplay::LayOutAimLine(s, turned);
            const std::string where = "level " + std::to_string(level) + (l.longLine ? ", long line, " : ", ") +
                                      std::to_string(angle) + " degrees";
            EXPECT_EQ(line.bounce, arrow->needExtend != 0) << where;
            if (line.bounce && arrow->needExtend != 0) {
                ++bounced;
                EXPECT_EQ(line.wall == ShotPath::LEFT ? -1 : 1, arrow->needExtend) << where;
                EXPECT_NEAR(line.bounceAt.y, arrow->bounceY, 1e-4f) << where;
                float drawn = 0;
                for (size_t i = 0; i < arrow->extenderParts.size(); ++i)
                    if (arrow->extenderParts[i]->enabled) drawn = 0.2f * float(i);
                EXPECT_NEAR(line.shownAfterBounce, drawn, 1e-4f) << where;
            }
            const engine::Vector3 under =
                engine::Camera::main()->WorldToScreenPoint(s.launch - engine::Vector3(0, 0.3f, 0));
            engine.Inject({K::MouseMove, 0, {under.x, under.y}});
            engine.Step();
            engine.Inject({K::MouseUp, 0, {under.x, under.y}});
            engine.Step();
            ASSERT_TRUE(gc->ShotsInFlight().empty()) << where << ": the release below the launcher threw";
            ASSERT_TRUE(StepUntilReady(engine)) << where;
        }
        EXPECT_GE(bounced, 4) << "level " << level;
    }
}

namespace {

struct BarCase {
    const char* name;
    const char* fixture;
    float charge;
    int loaded, waiting;  // kind codes put in the launcher; 0: as dealt
    int shot;             // kind code of the shot the bot fires; 0: any colour
    bool spends, swaps;
};

class ChargeBar : public ::testing::TestWithParam<BarCase> {};

}  // namespace

TEST_P(ChargeBar, IsSpentOnABombOrRainbowOnlyWhenNoShotMakesAGroup) {
    const BarCase& c = GetParam();
    HeadlessGame game(RunOf(c.fixture, 1, 9));
    engine::Engine& engine = game.engine();
    ASSERT_TRUE(StepUntilReady(engine));
    GameplayController* gc = Controller();
    PowerUpController* bar = gc->sceneParts().powerUpPanel.get();
    ASSERT_NE(bar, nullptr);
    bar->progress = c.charge;
    bar->UpdatePower();
    if (c.loaded) gc->loadedBubble()->SetBubbleColor(c.loaded, 0, 0);
    if (c.waiting) gc->waitingBubble()->SetBubbleColor(c.waiting, 0, 0);
    AutoplayBot bot(Strength::Casual, 9);
    int shot = 0;
    for (int f = 0; f < 1500 && !shot; ++f) {
        bot.Feed(engine);
        engine.Step();
        if (!gc->ShotsInFlight().empty() && gc->ShotsInFlight().front()) shot = gc->ShotsInFlight().front()->ID;
    }
    ASSERT_NE(shot, 0) << "the bot shot";
    EXPECT_EQ(bot.powerUpsSpent(), c.spends ? 1 : 0);
    EXPECT_EQ(bot.swaps(), c.swaps ? 1 : 0);
    if (c.shot)
        EXPECT_EQ(shot, c.shot);
    else
        EXPECT_TRUE(BubbleKind::IsColour(shot)) << shot;
    EXPECT_FLOAT_EQ(bar->progress, c.spends ? c.charge - PowerUpController::HALF_CHARGE : c.charge);
    EXPECT_FALSE(gc->gamePaused()) << "the panel is closed again";
}

INSTANTIATE_TEST_SUITE_P(Boards, ChargeBar,
                         // Among lockers only a bomb pops anything: a rainbow finds no colour beside it.
                         ::testing::Values(BarCase{"StuckFullBar", "stuck", 20, 0, 0, BubbleKind::BOMB, true, false},
                                           BarCase{"StuckHalfBar", "stuck", 10, 0, 0, BubbleKind::BOMB, true, false},
                                           BarCase{"StuckBarUnderHalf", "stuck", 9, 0, 0, 0, false, false},
                                           BarCase{"GroupToMake", "open", 20, 0, 0, 0, false, false},
                                           BarCase{"GroupForTheWaitingColour", "waiting-group", 20, 1, 2, 2, false,
                                                   true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct OfferCase {
    const char* name;
    const char* fixture;
    bool buys;
};

class OutOfShotsOffer : public ::testing::TestWithParam<OfferCase> {};

}  // namespace

TEST_P(OutOfShotsOffer, IsBoughtWithCoinsOnlyWhileADragonIsWithinReach) {
    // One shot, 40 coins, no video: the offer shows Buy.
    const OfferCase& c = GetParam();
    HeadlessGame game(RunOf(c.fixture, 1, 4));
    engine::Engine& engine = game.engine();
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 40);
    AutoplayBot bot(Strength::Casual, 4);
    bot.SetPlaysOn(true);
    GameplayController* gc = nullptr;
    bool offered = false;
    for (int f = 0; f < 6000; ++f) {
        if (auto* ads = Registered<AdsController>::Get()) ads->adsEnabled = false;
        bot.Feed(engine);
        engine.Step();
        gc = Controller();
        auto* sc = Registered<GameSceneController>::Get();
        if (sc && sc->OutOfBubble && sc->OutOfBubble->activeSelf()) {
            offered = true;
            EXPECT_TRUE(sc->btnBuy->activeSelf());
        }
        if (gc && gc->gameEnded()) break;
    }
    ASSERT_TRUE(offered);
    ASSERT_TRUE(gc && gc->gameEnded());
    const int coins = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0);
    if (c.buys) {
        EXPECT_GE(bot.shotsBought(), 1);
        EXPECT_LE(coins, 40 - GameSceneController::EXTRA_SHOTS_PRICE) << "paid for";
        EXPECT_GT(bot.shotsFired(), 1) << "the bought shots were played";
    } else {
        EXPECT_EQ(bot.shotsBought(), 0);
        EXPECT_EQ(coins, 40) << "no coins spent";
        EXPECT_LT(gc->gameResult(), 0) << "the game ended as lost";
        EXPECT_EQ(bot.shotsFired(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, OutOfShotsOffer,
                         ::testing::Values(OfferCase{"DragonBehindTwoRows", "one-shot", true},
                                           OfferCase{"DragonUnderSevenRowsOfLockers", "buried", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CasualBot, PressesOnlyOnTheScreenInANarrowWindow) {
    // A window narrower than the field: its walls lie off the screen's edges.
    for (Strength s : {Strength::Casual, Strength::Strong}) {
        HeadlessGame game(RunOf("", 30, 5));
        engine::Engine& engine = game.engine();
        auto* platform = dynamic_cast<engine::HeadlessPlatform*>(&engine.platform());
        ASSERT_NE(platform, nullptr);
        platform->SetScreenSize({360, 800});
        AutoplayBot bot(s, 5);
        bot.SetPlaysOn(true);
        int events = 0, off = 0;
        bot.SetSink([&](const Event& e) {
            ++events;
            if (e.position.x < 0 || e.position.y < 0 || e.position.x >= 360 || e.position.y >= 800) ++off;
            engine.Inject(e);
        });
        for (int f = 0; f < 8000; ++f) {
            bot.Feed(engine);
            engine.Step();
        }
        EXPECT_GT(bot.shotsFired(), 2) << autoplay::StrengthName(s);
        EXPECT_EQ(off, 0) << autoplay::StrengthName(s) << ": " << off << " of " << events << " events off the screen";
    }
}

namespace {

struct LineCase {
    int level;
    bool longLine;  // the long aiming line power-up
    bool pops;      // the line shows the bank shot into the pocket
};

class BankShot : public ::testing::TestWithParam<LineCase> {};

}  // namespace

TEST_P(BankShot, IsTakenOnlyWhereTheDottedLineShowsItsLanding) {
    // Level 1 draws only the dot on the wall, later levels three dots past it: both stop short of the
    // pocket. The long line runs on to the first bubble it meets.
    const LineCase& c = GetParam();
    HeadlessGame game(RunOf("bank-shot", c.level, 3));
    engine::Engine& engine = game.engine();
    ASSERT_TRUE(StepUntilReady(engine));
    GameplayController* gc = Controller();
    gc->sceneParts().powerUpPanel->progress = 0;  // nothing to spend instead
    gc->sceneParts().powerUpPanel->UpdatePower();
    ControllerAccess::Play(*gc)._arrowUpgraded = c.longLine;

    // The pair is there to be had: the strong bot, which reckons every bounce, pops it off the wall.
    autoplay::BoardSnapshot s;
    ASSERT_TRUE(autoplay::BoardSnapshot::Capture(*gc, s));
    const autoplay::Plan strong = AutoplayBot::PlannerFor(Strength::Strong).Choose(s, gc->loadedBubble()->ID, 0);
    ASSERT_EQ(strong.outcome.popped, 3);
    ASSERT_GE(autoplay::Trace(s, autoplay::VelocityTowards(s, strong.aim.touch)).bounces, 1);

    AutoplayBot bot(Strength::Casual, 3);
    ASSERT_TRUE(FeedUntilFirstPlan(bot, engine));
    EXPECT_EQ(bot.lastPlan().outcome.popped > 0, c.pops) << "level " << c.level;
}

INSTANTIATE_TEST_SUITE_P(Levels, BankShot,
                         ::testing::Values(LineCase{1, false, false}, LineCase{5, false, false},
                                           LineCase{5, true, true}));
