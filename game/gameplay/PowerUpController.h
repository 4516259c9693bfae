// PowerUpController: the game scene's power-up panel. A charge bar fills the choice: at half charge
// the rainbow and the bomb can be taken, at full charge all four. Play waits while the panel is open.
// Popping shots charge the bar, more for a longer combo.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Slider.h"

class PowerUpController : public engine::Behaviour {
public:
    static constexpr float FULL_CHARGE = 20.0f;
    static constexpr float HALF_CHARGE = 10.0f;
    // A popping shot charges one step per step of the combo it makes, up to this many: a lucky
    // streak earns a rainbow in four shots, single pops in ten.
    static constexpr int MAX_CHARGE_PER_SHOT = 3;

    engine::Ref<engine::Slider> PowerFiller;
    engine::Ref<engine::Button> PowerButton;
    engine::Ref<engine::GameObject> PowerUpSelectPanel;
    engine::Ref<engine::Button> BtnBomb;
    engine::Ref<engine::Button> BtnWild;
    engine::Ref<engine::Button> BtnUpgradeArrow;
    engine::Ref<engine::Button> BtnMoreTurn;
    float progress = 0;  // 0 to FULL_CHARGE
    bool gameplayStatePaused = false;

    void Start() override { UpdatePower(); }

    void ShowPowerPanel();
    void HidePowerPanel();
    void ChoosePower(int power);
    void UpdatePower();
    void ActivePowerButton(int phase);
    // The charge a shot that popped with this combo count earns; the power button bounces when the
    // charge reaches a new phase.
    void ChargeForCombo(int combo);
};
