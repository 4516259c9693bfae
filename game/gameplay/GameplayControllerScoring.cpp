// GameplayController: points, the shot budget, the combo and rescue counts, the pop and drop lists
// and the display.
#include <algorithm>

#include "game/board/Bubble.h"
#include "game/gameplay/GameplayController.h"

namespace {
bool Holds(const std::vector<engine::Ref<Bubble>>& list, const Bubble* b) {
    return std::any_of(list.begin(), list.end(), [b](const engine::Ref<Bubble>& r) { return r.get() == b; });
}
}  // namespace

void GameplayController::GiveBubblePoint(int p) {
    if (!gameManager) return;
    gameManager->CurrentScore += p + gameManager->ComboCount * 5;
    needUpdateHUD = true;
    needUpdateStar = true;
}

void GameplayController::ReduceShootTrigger() {
    if (!gameManager) return;
    gameManager->RemainBubbleShoot = std::max(0, gameManager->RemainBubbleShoot - 1);
    UpdateHUD();
}

void GameplayController::SetComboCount(int inc) {
    if (gameManager) gameManager->ComboCount = inc;
}

void GameplayController::IncreaseResource() {
    if (!gameManager) return;
    gameManager->CurrentResource += 1;
    needUpdateHUD = true;
}

void GameplayController::AddBubbleToKillList(Bubble* b) {
    if (b && !Holds(KillList, b) && !Holds(DropList, b)) KillList.push_back(b);
}

void GameplayController::AddBubbleToDropList(Bubble* b) {
    if (b && !Holds(KillList, b) && !Holds(DropList, b)) DropList.push_back(b);
}

void GameplayController::ExecuteBubbleLists() {
    for (auto& b : KillList)
        if (b) StartRoutine(b->kill());
    KillList.clear();
    for (auto& b : DropList)
        if (b) StartRoutine(b->drop());
    DropList.clear();
}

void GameplayController::UpdateHUD() {
    if (txtRemain && gameManager) {
        int shown = gameManager->RemainBubbleShoot + (_waitingBubble ? 1 : 0) + (_loadedBubble ? 1 : 0);
        txtRemain->text = std::to_string(shown);
    }
}
