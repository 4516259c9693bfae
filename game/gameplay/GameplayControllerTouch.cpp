// GameplayController: touch input and the aiming arrow.
#include "game/gameplay/GameplayController.h"

void GameplayController::UpdateTouchInput() {}

void GameplayController::UpdateArrow() {
    if (!_shootArrow) return;
    if (_displayingArrow && needUpdateArrowPosition) {
        needUpdateArrowPosition = false;
        _shootArrow->UpdateArrow(_arrowUpgraded);
    }
    _shootArrow->SetHighlightVisible(_displayingArrow);
}
