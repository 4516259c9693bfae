// Campaign: plays levels x seeds x strengths with the autoplay bot, one forked process per game on
// every core (the game's state is process-wide), and sums the games up per level.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/AutoplayGame.h"
#include "game/autoplay/AutoplayBot.h"

namespace campaign {

struct Config {
    int first = 1, last = 120;
    int seeds = 20;
    uint32_t firstSeed = 1;
    std::vector<autoplay::Strength> strengths{autoplay::Strength::Strong, autoplay::Strength::Casual};
    std::string levelsDir;  // empty: the built-in levels
    int jobs = 0;           // 0: one per core
    std::vector<int> only;  // when not empty, only these levels (between first and last)
    float casualAimError = autoplay::AutoplayBot::DEFAULT_AIM_ERROR;
};

struct Game {
    int level = 0;
    autoplay::Strength strength = autoplay::Strength::Strong;
    uint32_t seed = 0;
    GameOutcome outcome;
    bool crashed = false;  // the game's process died before it told its result
};

// Plays every game of the campaign; the result is in level, strength, seed order whatever the
// order the games finish in. `progress` hears of each finished game (done, total).
std::vector<Game> Run(const Config& config, const std::function<void(int, int)>& progress = {});

struct LevelSummary {
    int level = 0;
    autoplay::Strength strength = autoplay::Strength::Strong;
    int games = 0, wins = 0, stuck = 0;
    int budget = 0;
    double winRate = 0;        // wins / games
    double medianShots = 0;    // over the wins
    int stars[3] = {0, 0, 0};  // wins with 1, 2, 3 stars
    int medianWinScore = 0, upperQuartileWinScore = 0;
};

// One summary per level and strength, in level order (strong first).
std::vector<LevelSummary> Summarize(const std::vector<Game>& games);

// campaign.csv: one row per game.
std::string GamesCsv(const std::vector<Game>& games);
// campaign-levels.csv: one row per level and strength.
std::string SummaryCsv(const std::vector<LevelSummary>& levels);
// The table per chapter of ten levels (win rates and three-star shares), as Markdown.
std::string ChapterTable(const std::vector<LevelSummary>& levels);

// The picture: win rate per level for both strengths, shots used against the budget, star shares.
std::string ChartSvg(const std::vector<LevelSummary>& levels, const std::string& title);

}  // namespace campaign
