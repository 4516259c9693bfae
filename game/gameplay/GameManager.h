// GameManager: the score record of one game (score, targets, shot budget, rescue count).
#pragma once
#include <array>

#include "game/core/Registered.h"

class GameManager {
public:
    int CurrentScore = 0;
    int CurrentHighScore = 0;
    int EndlessLastScore = 0;
    int EndlessTargetScore = 0;
    int ComboCount = 0;
    int CurrentResource = 0;
    int RequiredResource = 1;
    // Shots left beyond the launcher's two; never below 0. Counted only while HasShotBudget.
    int RemainBubbleShoot = 69;
    // False in endless mode, which has no shot budget: the launcher always reloads.
    bool HasShotBudget = true;
    std::array<int, 3> StarTargets{0, 0, 0};
    bool isComplete = false;

    // The newest record is the game in progress (Registered<GameManager>).
    GameManager() { Registered<GameManager>::Set(this); }
    ~GameManager() { Registered<GameManager>::Clear(this); }
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;
};
