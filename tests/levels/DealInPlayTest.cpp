// The launcher's deal on the built-in levels as the game really deals it, from the board's own
// list once the level is loaded: the share of what it can deal whose colour a shot can reach. The
// strong bot then plays the first shots, and the share before each of them is printed: the
// generator judges those by a plainer player, whose shots the bot does not always make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AutoplayGame.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/autoplay/BoardSnapshot.h"
#include "game/core/GlobalData.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "tools/levelgen/BoardRules.h"

namespace {

using levelgen::GridPos;
using levelgen::HexBoard;

// The share of the deal a shot can use, on the board as the snapshot has it.
double DealShare(const autoplay::BoardSnapshot& snap) {
    int rows = 1;
    for (const autoplay::SnapBubble& b : snap.bubbles) rows = std::max(rows, 1 - b.row);
    HexBoard board(rows + 1);  // a free row below, where shots come from
    std::vector<GridPos> list;
    for (const autoplay::SnapBubble& b : snap.bubbles) {
        const GridPos p{b.column, -b.row};
        if (!board.Inside(p)) continue;
        board.At(p) = b.id * 10 + b.special;
        list.push_back(p);
    }
    return levelgen::DealShare(board, list);
}

TEST(DealInPlay, EveryLevelStartsWithColoursTheFirstShotCanUse) {
    engine::Debug::SetQuiet(true);
    double worstLater = 1;
    int levelsBelowLater = 0;
    for (int level = 1; level <= GlobalData::LEVEL_COUNT; ++level) {
        LevelRun run;
        run.level = level;
        run.seed = 1;
        HeadlessGame game(run);
        autoplay::AutoplayBot bot(autoplay::Strength::Strong, run.seed);
        engine::Engine& engine = game.engine();
        autoplay::BoardSnapshot before;
        bool haveBefore = false, below = false;
        int checked = 0;
        for (int f = 0; f < 60 * 60 && checked <= levelgen::Rules::DEAL_SHOTS; ++f) {
            const int shots = bot.shotsFired();
            bot.Feed(engine);
            engine.Step();
            GameplayController* gc = Registered<GameplayController>::Get();
            if (!gc || gc->gameEnded()) break;
            // The board just before a shot leaves is the board the shot before it left behind.
            if (bot.shotsFired() > shots && haveBefore) {
                const double share = DealShare(before);
                if (checked == 0)
                    EXPECT_GE(share, levelgen::Rules::MIN_DEAL - 1e-9) << "level " << level;
                else
                    worstLater = std::min(worstLater, share);
                below |= checked > 0 && share < levelgen::Rules::MIN_DEAL - 1e-9;
                ++checked;
            }
            haveBefore = gc->IsPlaying() && autoplay::BoardSnapshot::Capture(*gc, before);
        }
        EXPECT_GT(checked, 0) << "level " << level << ": no shot was fired";
        levelsBelowLater += below;
    }
    std::printf("before the strong bot's shots 2 to %d: worst share %.0f %%, %d levels below %.0f %% at some shot\n",
                levelgen::Rules::DEAL_SHOTS + 1, worstLater * 100, levelsBelowLater, levelgen::Rules::MIN_DEAL * 100);
}

}  // namespace
