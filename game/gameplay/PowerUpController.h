// PowerUpController: the game scene's power-up panel. A charge bar fills the choice: at half charge
// the rainbow and the bomb can be taken, at full charge all four. Play waits while the panel is open.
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

    engine::Ref<engine::Slider> PowerFiller;
    engine::Ref<engine::Button> PowerButton;
    engine::Ref<engine::GameObject> PowerUpSelectPanel;
    engine::Ref<engine::Button> BtnBomb;
    engine::Ref<engine::Button> BtnWild;
    engine::Ref<engine::Button> BtnUpgradeArrow;
    engine::Ref<engine::Button> BtnMoreTurn;
    float progress = 0;
    bool gameplayStatePaused = false;

    void Start() override { UpdatePower(); }

    void ShowPowerPanel();
    void HidePowerPanel();
    void ChoosePower(int power);
    void UpdatePower();
    void ActivePowerButton(int phase);
};
