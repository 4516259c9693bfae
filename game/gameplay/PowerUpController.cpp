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
// A choice that would give the game nothing is not offered: it would cost charge for nothing.
bool Gives(int power) {
    GameplayController* gc = Controller();
    return !gc || gc->CanPowerUp(power);
}
}  // namespace

void PowerUpController::ShowPowerPanel() {
    // Opened over a paused game (the moment before the out-of-shots offer, say), the panel would hand
    // that pause back on closing, after the offer had already resumed play: a game frozen with no dialog.
    GameplayController* gc = Controller();
    if (gc && (gc->gamePaused() || gc->gameEnded())) return;
    if (PowerUpSelectPanel) PowerUpSelectPanel->SetActive(true);
    // The launcher has moved on since the charge last changed; while the panel is open play waits,
    // so the choices offered now stay true.
    ActivePowerButton(PhaseOf(progress));
    SetUsable(PowerButton, false);
    if (gc) {
        gameplayStatePaused = gc->gamePaused();
        gc->SetGamePaused(true);
    }
}

void PowerUpController::HidePowerPanel() {
    // Only a panel that was open hands back the pause it took.
    bool wasOpen = !PowerUpSelectPanel || PowerUpSelectPanel->activeSelf();
    if (PowerUpSelectPanel) PowerUpSelectPanel->SetActive(false);
    if (GameplayController* gc = Controller(); gc && wasOpen) gc->SetGamePaused(gameplayStatePaused);
    UpdatePower();
}

void PowerUpController::ChoosePower(int power) {
    // Refused, it costs nothing and the panel stays open for another choice.
    if (GameplayController* gc = Controller(); gc && !gc->PowerUp(power)) return;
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
    if (!gc || !gc->gameEnded()) {
        if (gc && gc->gamePaused()) return;
        if (PowerFiller) PowerFiller->SetValueWithoutNotify(progress);
        progress = std::min(progress, FULL_CHARGE);
        phase = PhaseOf(progress);
    }
    ActivePowerButton(phase);
}

void PowerUpController::ActivePowerButton(int phase) {
    SetUsable(PowerButton, phase >= 0);
    SetUsable(BtnBomb, phase >= 0 && Gives(POWERUP_BOMB));
    SetUsable(BtnWild, phase >= 0 && Gives(POWERUP_RAINBOW));
    SetUsable(BtnUpgradeArrow, phase > 0 && Gives(POWERUP_LONG_ARROW));
    SetUsable(BtnMoreTurn, phase > 0 && Gives(POWERUP_MORE_SHOTS));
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
