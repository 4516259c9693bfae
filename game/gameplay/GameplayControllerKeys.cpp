// GameplayController: playing with the keys. Left and Right turn the aim (a press steps, a held
// key sweeps, Shift makes both fine), Up or Space shoots along it, Down or Tab swaps the waiting
// bubble in. While the keys aim the dotted line shows where the shot goes; a pointer's press
// takes the aim back.
#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "game/audio/AudioClipManager.h"
#include "game/board/Bubble.h"
#include "game/core/GlobalData.h"
#include "game/core/Registered.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/IShopController.h"

using engine::Input;
using engine::Key;
using engine::Vector3;

void GameplayController::UpdateKeyInput() {
    bool left = Input::GetKey(Key::Left), right = Input::GetKey(Key::Right);
    bool wasLeft = _play._keyTurnHeld[0], wasRight = _play._keyTurnHeld[1];
    _play._keyTurnHeld[0] = left;
    _play._keyTurnHeld[1] = right;
    if (engine::EventSystem::KeysTaken()) return;
    if (Registered<IShopController>::Get() && Registered<IShopController>::Get()->IsShopPanelVisible()) return;
    // A pointer's aim in progress is the player's; the keys wait for it to end.
    if (Input::GetMouseButtonDown(0) || _play._usingArrow) {
        _play._keyAiming = false;
        return;
    }

    bool fine = Input::GetKey(Key::Shift);
    float turn = 0;
    for (auto [held, was, sign] : {std::tuple{left, wasLeft, 1.0f}, std::tuple{right, wasRight, -1.0f}}) {
        if (!held) continue;
        float step = was ? (fine ? KEY_AIM_FINE_SPEED : KEY_AIM_SPEED) * engine::Time::unscaledDeltaTime()
                         : (fine ? KEY_AIM_FINE_STEP : KEY_AIM_STEP);
        turn += sign * step;
    }
    if (turn != 0) {
        if (!_play._keyAiming) {
            SetState(GlobalData::STATE_CAT_TOUCH, true);
            AudioClipManager::Play(SoundGame::sfxArrow);
        }
        _play._keyAiming = true;
        _play._keyAimAngle = std::clamp(_play._keyAimAngle + turn, KEY_AIM_MIN, KEY_AIM_MAX);
    }

    if ((Input::GetKeyDown(Key::Down) || Input::GetKeyDown(Key::Tab)) && _play._loadedBubble && _play._waitingBubble &&
        !_play.bubbleSwapping) {
        _play.bubbleSwapping = true;
        StartRoutine(SwappingBubble());
    }

    bool ready = _play._loadedBubble && !_play._loadedBubble->isMoving && !_play.bubbleSwapping;
    if ((Input::GetKeyDown(Key::Up) || Input::GetKeyDown(Key::Space)) && ready && _play.shootDelay <= 0) {
        float a = _play._keyAimAngle * engine::kDeg2Rad;
        Vector3 from = _parts.LoadedPosition ? _parts.LoadedPosition->position() : Vector3{};
        _play._keyAiming = true;
        _play._displayingArrow = false;
        StartRoutine(ThrowBubble(from + Vector3(std::cos(a), std::sin(a), 0)));
        return;
    }
    if (_play._keyAiming) ShowKeyAim(turn != 0);
}

void GameplayController::ShowKeyAim(bool turned) {
    if (!_parts._shootArrow) return;
    bool ready = _play._loadedBubble && !_play._loadedBubble->isMoving;
    _parts._shootArrow->gameObject()->SetActive(true);
    _parts._shootArrow->transform()->SetEulerZ(_play._keyAimAngle);
    // The dots are traced again only when the aim has turned or a new bubble has come.
    if (ready && (turned || !_play._displayingArrow)) _play.needUpdateArrowPosition = true;
    _play._displayingArrow = ready;
}
