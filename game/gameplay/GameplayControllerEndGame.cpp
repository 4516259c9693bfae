// GameplayController: the end of a game: chances left, victory, the out-of-shots offer, defeat.
#include "game/board/Bubble.h"
#include "game/core/ProgressStore.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/IGameSceneController.h"

bool GameplayController::HasAnyChance() {
    return !_flyingBubbles.empty() || _loadedBubble || _waitingBubble;
}

void GameplayController::AnnounceVictory() { gameEnded = true; }

void GameplayController::ShowOutOfBubble() {
    if (ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0) >= 20) {
        gamePaused = true;
        if (IGameSceneController::Registered) IGameSceneController::Registered->InvokeByName("OpenOutOfBubble", 0.5f);
    } else {
        AnnounceDefeated();
    }
}

void GameplayController::AnnounceDefeated() { gameEnded = true; }

void GameplayController::CheckLose() {
    if (gameManager && gameManager->RemainBubbleShoot <= 0)
        AnnounceDefeated();
    else
        gamePaused = false;
}
