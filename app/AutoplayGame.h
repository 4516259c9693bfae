// AutoplayGame: one level played by the autoplay bot from start to result, headless and logic-only
// (the campaign, the level guard, `--autoplay` without a display), and the watch that tells when a
// running game's result is final.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/autoplay/AutoplayBot.h"

namespace engine {
class Engine;
}

struct GameOutcome {
    // Stuck: the board was cleared but the victory never came to its stars (in the endless mode,
    // to its menu).
    enum class Result { Playing, Won, Lost, Stuck };
    Result result = Result::Playing;
    int level = 0;
    int shots = 0;   // shots the player fired
    int budget = 0;  // the level's shot budget
    int spent = 0;   // of the budget, when the level was won: shots fired and shots monsters took
    int score = 0;
    int stars = 0;
    long long frames = 0;
    int powerUps = 0;  // rainbows and bombs the bot took from the charge bar
};
const char* ResultName(GameOutcome::Result r);

// Follows the game of the running engine to its end.
class EndWatch {
public:
    // `linger`: frames to keep running once the result is known (so a picture shows the menu);
    // `stuckAfter`: frames a cleared board may wait for its victory before it counts as stuck.
    explicit EndWatch(int linger = 0, int stuckAfter = 1800) : linger_(linger), stuckAfter_(stuckAfter) {}
    // Call after each frame; true once the run can stop.
    bool Update(long long frame);
    const GameOutcome& outcome() const { return outcome_; }

private:
    GameOutcome outcome_;
    int linger_, stuckAfter_;
    long long endedAt_ = -1, finalAt_ = -1;
};

struct LevelRun {
    int level = 1;
    autoplay::Strength strength = autoplay::Strength::Strong;
    uint32_t seed = 1;
    std::string levelsDir;  // empty: the built-in levels
    float casualAimError = autoplay::AutoplayBot::DEFAULT_AIM_ERROR;
    long long frameLimit = 60LL * 60 * 20;  // twenty minutes of play
    // Each game starts from a scratch save, where every chapter opener would show its card: the
    // campaign measures play, not reading. The bot closes a card when one is shown.
    bool helpCards = false;
};

// A game scene of one level on a headless, logic-only engine, with the random source seeded and a
// scratch data folder; the game's static state starts afresh and is cleared again at the end.
class HeadlessGame {
public:
    explicit HeadlessGame(const LevelRun& run);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
    engine::Engine& engine() { return *engine_; }

private:
    std::string dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// Plays a level with the bot and returns how it went.
GameOutcome PlayLevel(const LevelRun& run);
