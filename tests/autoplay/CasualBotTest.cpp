// The casual bot plays on what a person has: the bubbles on the screen, the landings the dotted
// aiming line shows, the charge bar when it is stuck, and its coins when the shots run out; and
// every point it presses is on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
        if (gc && gc->allLoadingDone && !gc->startGamePhase1Ended)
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
        seen.loaded = gc->_loadedBubble ? gc->_loadedBubble->ID : 0;
        seen.waiting = gc->_waitingBubble ? gc->_waitingBubble->ID : 0;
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
    // Level 1 draws one dot past a wall, level 5 on the first stretch of the mirrored line; a fan
    // of aims, straight at the board and off either wall.
    for (int level : {1, 5}) {
        HeadlessGame game(RunOf("", level, 3));
        engine::Engine& engine = game.engine();
        ASSERT_TRUE(StepUntilReady(engine)) << level;
        GameplayController* gc = Controller();
        ArrowController* arrow = gc->_shootArrow.get();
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
            const std::string where = "level " + std::to_string(level) + ", " + std::to_string(angle) + " degrees";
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
            ASSERT_TRUE(gc->_flyingBubbles.empty()) << where << ": the release below the launcher threw";
            ASSERT_TRUE(StepUntilReady(engine)) << where;
        }
        EXPECT_GE(bounced, 4) << "level " << level;
    }
}
