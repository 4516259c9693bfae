// HomeScene: the title screen's behaviour: the frame rate, the level catalogue (once per process),
// the menu music, the level-mode and endless-mode buttons, and the back key that quits.
#pragma once
#include "engine/Animation.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"

class HomeScene : public engine::Behaviour {
public:
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr float BUTTON_DELAY = 0.3f;

    // Set in the scene; each has a "ButtonEffect" animation.
    engine::Ref<engine::Animation> StartButton;
    engine::Ref<engine::Animation> StartEndlessButton;

    void Start() override;
    void Update() override;

    void StartPuzzleGame();
    void StartEndlessGame();
    void beginPuzzleGame();
    void beginEndlessGame();
    void LoadData();
    void SetQuality();

private:
    // The back key went down while this screen was up. A press that sent the player here from the
    // map must not quit the game when it is let go.
    bool _backPressedHere = false;
};
