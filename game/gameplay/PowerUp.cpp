// GameplayController::PowerUp: applies a power-up to the game in progress.
#include "game/gameplay/PowerUp.h"

#include "game/board/Bubble.h"
#include "game/core/BubbleKinds.h"
#include "game/gameplay/GameplayController.h"

Bubble* GameplayController::PowerUpTarget() const {
    // A rainbow or bomb laid over another would take the first one away: it goes to the next
    // bubble in the launcher instead.
    for (Bubble* b : {_play._loadedBubble.get(), _play._waitingBubble.get()})
        if (b && !BubbleKind::IsLauncherSpecial(b->ID)) return b;
    return nullptr;
}

bool GameplayController::CanPowerUp(int id) const {
    switch (id) {
        case POWERUP_RAINBOW:
        case POWERUP_BOMB:
            return PowerUpTarget() != nullptr;
        case POWERUP_LONG_ARROW:
            return !_play._arrowUpgraded;
        case POWERUP_MORE_SHOTS:
            // Endless mode has no budget to add to.
            return _play.gameManager && _play.gameManager->HasShotBudget;
        default:
            return false;
    }
}

bool GameplayController::PowerUp(int id) {
    if (!CanPowerUp(id)) return false;
    switch (id) {
        case POWERUP_RAINBOW:
        case POWERUP_BOMB: {
            int kind = id == POWERUP_RAINBOW ? ::PowerUp::RAINBOW_KIND : ::PowerUp::BOMB_KIND;
            Bubble* b = PowerUpTarget();
            b->SetBubbleColor(kind, 0, 0);
            // The dots show the loaded bubble; a waiting bubble changed leaves them as they are.
            if (b == _play._loadedBubble.get() && _parts._shootArrow) _parts._shootArrow->UpdateDotColor(kind);
            break;
        }
        case POWERUP_LONG_ARROW:
            _play._arrowUpgraded = true;
            break;
        case POWERUP_MORE_SHOTS:
            _play.gameManager->RemainBubbleShoot += ::PowerUp::MORE_SHOTS;
            break;
        default:
            break;
    }
    return true;
}
