// GameplayController: points, the shot budget, the combo and rescue counts, the pop and drop lists
// through which the board hands bubbles to their animations, the score display and the star bar.
#include <algorithm>
#include <string>

#include "engine/Algorithm.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "game/audio/AudioClipManager.h"
#include "game/board/Bubble.h"
#include "game/board/IBubbleBoard.h"
#include "game/core/BubbleKinds.h"
#include "game/core/GlobalData.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/PowerUpController.h"

using engine::Holds;

void GameplayController::GiveBubblePoint(int p) {
    if (!_play.gameManager) return;
    _play.gameManager->CurrentScore =
        engine::SaturatingAdd(_play.gameManager->CurrentScore, p + _play.gameManager->ComboCount * 5);
    _play.needUpdateHUD = true;
    _play.needUpdateStar = true;
}

void GameplayController::ReduceShootTrigger() {
    // Without a budget there is no shot to take, and a pop-up saying one was taken would be false.
    if (_play.gameManager && !_play.gameManager->HasShotBudget) return;
    if (_parts.subBubbleTextTemplate && _parts.subTextRoot)
        _parts.subBubbleTextTemplate->Instantiate(_parts.subTextRoot->position(), 0, _parts.subTextRoot.get());
    if (_play.gameManager) _play.gameManager->RemainBubbleShoot = std::max(0, _play.gameManager->RemainBubbleShoot - 1);
    UpdateHUD();
}

void GameplayController::AddShots(int count) {
    if (!_play.gameManager) return;
    _play.gameManager->RemainBubbleShoot += count;
    UpdateHUD();
}

void GameplayController::SetComboCount(int inc) {
    if (!_play.gameManager) return;
    _play.gameManager->ComboCount = inc;
    if (_parts.powerUpPanel) _parts.powerUpPanel->ChargeForCombo(inc);
    // Every sixth popping shot in a row turns the next shot into a bomb or a rainbow; a loaded
    // bubble that is one already (bought, say) keeps it, and the waiting bubble gets the gift.
    if (inc > 0 && inc % 6 == 0 && _play._loadedBubble) {
        int kind = engine::Random::Range(0, 2) == 1 ? BubbleKind::RAINBOW : BubbleKind::BOMB;
        if (Bubble* b = PowerUpTarget()) b->SetBubbleColor(kind, 0, 0);
    }
}

void GameplayController::IncreaseResource() {
    if (!_play.gameManager) return;
    _play.gameManager->CurrentResource += 1;
    _play.needUpdateHUD = true;
    if (_play.gameManager->CurrentResource >= _play.gameManager->RequiredResource &&
        GlobalData::gameMode == PUZZLE_MODE) {
        if (_play._bubbleBoard) _play._bubbleBoard->DropEveryThing();
        AudioClipManager::Play(SoundGame::sfxVictory1);
    }
}

void GameplayController::AddBubbleToKillList(Bubble* b) {
    if (b && !Holds(_play.KillList, b) && !Holds(_play.DropList, b)) _play.KillList.push_back(b);
}

void GameplayController::AddBubbleToDropList(Bubble* b) {
    if (b && !Holds(_play.KillList, b) && !Holds(_play.DropList, b)) _play.DropList.push_back(b);
}

void GameplayController::ExecuteBubbleLists() {
    // Copies: a routine runs to its first wait at once and may end its bubble's life there.
    std::erase_if(_play._scoringRoutines, [](const engine::RoutineHandle& h) { return h.done(); });
    std::vector<engine::Ref<Bubble>> pops;
    pops.swap(_play.KillList);
    for (auto& b : pops)
        if (b) _play._scoringRoutines.push_back(StartRoutine(b->kill()));
    // The pop climbs with the chain of popping shots, so a combo is heard as one.
    AudioClipManager::PlayInCombo(SoundGame::sfxTouched, _play.gameManager ? _play.gameManager->ComboCount : 0);
    std::vector<engine::Ref<Bubble>> drops;
    drops.swap(_play.DropList);
    for (auto& b : drops)
        if (b) _play._scoringRoutines.push_back(StartRoutine(b->drop()));
}

bool GameplayController::PointsPending() const {
    if (!_play.KillList.empty() || !_play.DropList.empty()) return true;
    return std::any_of(_play._scoringRoutines.begin(), _play._scoringRoutines.end(),
                       [](const engine::RoutineHandle& h) { return !h.done(); });
}

void GameplayController::UpdateHUD() {
    if (!_play.gameManager) return;
    if (_parts.txtScore) _parts.txtScore->text = "Score: " + std::to_string(_play.gameManager->CurrentScore);
    if (_parts.txtRemain) {
        int shown =
            _play.gameManager->RemainBubbleShoot + (_play._waitingBubble ? 1 : 0) + (_play._loadedBubble ? 1 : 0);
        _parts.txtRemain->text = std::to_string(shown);
    }
    if (_play.needUpdateStar) {
        StarBarProcess();
        _play.needUpdateStar = false;
    }
}

void GameplayController::StarBarProcess() {
    if (!_play.gameManager) return;
    const GameManager& gm = *_play.gameManager;
    float ratio = 0;
    if (GlobalData::gameMode == PUZZLE_MODE) {
        // Full at about 110 % of the three-star score; the divisor is whole-number arithmetic.
        int s = gm.StarTargets[2];
        int divisor = s + s * 10 / 100;
        ratio = divisor != 0 ? float(gm.CurrentScore) / float(divisor) : 0.0f;
    } else if (GlobalData::gameMode == ENDLESS_MODE) {
        int range = gm.EndlessTargetScore - gm.EndlessLastScore;
        ratio = range != 0 ? float(gm.CurrentScore - gm.EndlessLastScore) / float(range) : 0.0f;
    }
    if (_parts.Starbar) _parts.Starbar->SetFillAmount(std::min(ratio, 1.0f));

    int marker = -1;
    if (gm.CurrentScore >= gm.StarTargets[2])
        marker = 2;
    else if (gm.CurrentScore >= gm.StarTargets[1])
        marker = 1;
    else if (gm.CurrentScore >= gm.StarTargets[0])
        marker = 0;
    if (marker < 0 || marker >= int(_parts.StarTargetFlags.size())) return;
    engine::GameObject* flag = _parts.StarTargetFlags[marker].get();
    if (flag && flag->transform().childCount() > 0) flag->transform().GetChild(0)->gameObject()->SetActive(true);
}
