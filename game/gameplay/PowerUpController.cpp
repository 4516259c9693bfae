// PowerUpController: opening and closing the power-up panel, taking a power-up and the charge it costs.
#include "game/gameplay/PowerUpController.h"

#include <algorithm>

#include "engine/Animation.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/PowerUp.h"

namespace {
GameplayController* Controller() {
    return Registered<GameplayController>::Get();
}
void SetUsable(engine::Ref<engine::Button>& b, bool usable) {
    if (b) b->interactable = usable;
}
int PhaseOf(float progress) {
    return progress >= PowerUpController::FULL_CHARGE ? 1 : progress >= PowerUpController::HALF_CHARGE ? 0 : -1;
}
// Endless mode has no shot budget for the five more shots to add to.
bool HasShotBudget() {
    GameplayController* gc = Controller();
    return !gc || !gc->gameManager || gc->gameManager->HasShotBudget;
}
}  // namespace

void PowerUpController::ShowPowerPanel() {
    // Opened over a paused game (the moment before the out-of-shots offer, say), the panel would hand
    // that pause back on closing, after the offer had already resumed play: a game frozen with no dialog.
    GameplayController* gc = Controller();
    if (gc && (gc->gamePaused || gc->gameEnded)) return;
    if (PowerUpSelectPanel) PowerUpSelectPanel->SetActive(true);
    SetUsable(PowerButton, false);
    if (gc) {
        gameplayStatePaused = gc->gamePaused;
        gc->gamePaused = true;
    }
}

void PowerUpController::HidePowerPanel() {
    // Only a panel that was open hands back the pause it took.
    bool wasOpen = !PowerUpSelectPanel || PowerUpSelectPanel->activeSelf();
    if (PowerUpSelectPanel) PowerUpSelectPanel->SetActive(false);
    if (GameplayController* gc = Controller(); gc && wasOpen) gc->gamePaused = gameplayStatePaused;
    UpdatePower();
}

void PowerUpController::ChoosePower(int power) {
    if (GameplayController* gc = Controller()) gc->PowerUp(power);
    if (power == POWERUP_LONG_ARROW || power == POWERUP_MORE_SHOTS)
        progress = 0;
    else if (power == POWERUP_RAINBOW || power == POWERUP_BOMB)
        progress -= HALF_CHARGE;
    HidePowerPanel();
    UpdatePower();
}

void PowerUpController::UpdatePower() {
    GameplayController* gc = Controller();
    int phase = -1;
    if (!gc || !gc->gameEnded) {
        if (gc && gc->gamePaused) return;
        if (PowerFiller) PowerFiller->SetValueWithoutNotify(progress);
        progress = std::min(progress, FULL_CHARGE);
        phase = PhaseOf(progress);
    }
    ActivePowerButton(phase);
}

void PowerUpController::ActivePowerButton(int phase) {
    SetUsable(PowerButton, phase >= 0);
    SetUsable(BtnBomb, phase >= 0);
    SetUsable(BtnWild, phase >= 0);
    SetUsable(BtnUpgradeArrow, phase > 0);
    SetUsable(BtnMoreTurn, phase > 0 && HasShotBudget());
}

void PowerUpController::ChargeForCombo(int combo) {
    if (combo <= 0) return;
    const int before = PhaseOf(progress);
    progress = std::min(progress + float(std::min(combo, MAX_CHARGE_PER_SHOT)), FULL_CHARGE);
    // The bar shows the charge even while the panel holds play; the buttons follow when it closes.
    if (PowerFiller) PowerFiller->SetValueWithoutNotify(progress);
    UpdatePower();
    if (PhaseOf(progress) > before && PowerButton)
        if (auto* anim = PowerButton->gameObject()->GetComponent<engine::Animation>()) anim->Play("ButtonEffect");
}
