// GameplayController::PowerUp: applies a power-up to the game in progress.
#include "game/gameplay/PowerUp.h"

#include "game/board/Bubble.h"
#include "game/gameplay/GameplayController.h"

void GameplayController::PowerUp(int id) {
    switch (id) {
        case POWERUP_RAINBOW:
        case POWERUP_BOMB: {
            int kind = id == POWERUP_RAINBOW ? ::PowerUp::RAINBOW_KIND : ::PowerUp::BOMB_KIND;
            if (_loadedBubble) {
                _loadedBubble->SetBubbleColor(kind, 0, 0);
                if (_shootArrow) _shootArrow->UpdateDotColor(kind);
            } else if (_waitingBubble) {
                // The dots show the loaded bubble, so they keep their colour here.
                _waitingBubble->SetBubbleColor(kind, 0, 0);
            }
            break;
        }
        case POWERUP_LONG_ARROW:
            _arrowUpgraded = true;
            break;
        case POWERUP_MORE_SHOTS:
            // Endless mode has no budget to add to; the panel does not offer it there.
            if (gameManager && gameManager->HasShotBudget) gameManager->RemainBubbleShoot += ::PowerUp::MORE_SHOTS;
            break;
        default:
            break;
    }
}
