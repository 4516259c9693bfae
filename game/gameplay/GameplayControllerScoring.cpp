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
    if (!gameManager) return;
    gameManager->CurrentScore = engine::SaturatingAdd(gameManager->CurrentScore, p + gameManager->ComboCount * 5);
    needUpdateHUD = true;
    needUpdateStar = true;
}

void GameplayController::ReduceShootTrigger() {
    // Without a budget there is no shot to take, and a pop-up saying one was taken would be false.
    if (gameManager && !gameManager->HasShotBudget) return;
    if (_parts.subBubbleTextTemplate && _parts.subTextRoot)
        _parts.subBubbleTextTemplate->Instantiate(_parts.subTextRoot->position(), 0, _parts.subTextRoot.get());
    if (gameManager) gameManager->RemainBubbleShoot = std::max(0, gameManager->RemainBubbleShoot - 1);
    UpdateHUD();
}

void GameplayController::SetComboCount(int inc) {
    if (!gameManager) return;
    gameManager->ComboCount = inc;
    if (_parts.powerUpPanel) _parts.powerUpPanel->ChargeForCombo(inc);
    // Every sixth popping shot in a row turns the next shot into a bomb or a rainbow; a loaded
    // bubble that is one already (bought, say) keeps it, and the waiting bubble gets the gift.
    if (inc > 0 && inc % 6 == 0 && _loadedBubble) {
        int kind = engine::Random::Range(0, 2) == 1 ? BubbleKind::RAINBOW : BubbleKind::BOMB;
        if (Bubble* b = PowerUpTarget()) b->SetBubbleColor(kind, 0, 0);
    }
}

void GameplayController::IncreaseResource() {
    if (!gameManager) return;
    gameManager->CurrentResource += 1;
    needUpdateHUD = true;
    if (gameManager->CurrentResource >= gameManager->RequiredResource && GlobalData::gameMode == PUZZLE_MODE) {
        if (_bubbleBoard) _bubbleBoard->DropEveryThing();
        AudioClipManager::Play(SoundGame::sfxVictory1);
    }
}

void GameplayController::AddBubbleToKillList(Bubble* b) {
    if (b && !Holds(KillList, b) && !Holds(DropList, b)) KillList.push_back(b);
}

void GameplayController::AddBubbleToDropList(Bubble* b) {
    if (b && !Holds(KillList, b) && !Holds(DropList, b)) DropList.push_back(b);
}

void GameplayController::ExecuteBubbleLists() {
    // Copies: a routine runs to its first wait at once and may end its bubble's life there.
    std::erase_if(_scoringRoutines, [](const engine::RoutineHandle& h) { return h.done(); });
    std::vector<engine::Ref<Bubble>> pops;
    pops.swap(KillList);
    for (auto& b : pops)
        if (b) _scoringRoutines.push_back(StartRoutine(b->kill()));
    // The pop climbs with the chain of popping shots, so a combo is heard as one.
    AudioClipManager::PlayInCombo(SoundGame::sfxTouched, gameManager ? gameManager->ComboCount : 0);
    std::vector<engine::Ref<Bubble>> drops;
    drops.swap(DropList);
    for (auto& b : drops)
        if (b) _scoringRoutines.push_back(StartRoutine(b->drop()));
}

bool GameplayController::PointsPending() const {
    if (!KillList.empty() || !DropList.empty()) return true;
    return std::any_of(_scoringRoutines.begin(), _scoringRoutines.end(),
                       [](const engine::RoutineHandle& h) { return !h.done(); });
}

void GameplayController::UpdateHUD() {
    if (!gameManager) return;
    if (_parts.txtScore) _parts.txtScore->text = "Score: " + std::to_string(gameManager->CurrentScore);
    if (_parts.txtRemain) {
        int shown = gameManager->RemainBubbleShoot + (_waitingBubble ? 1 : 0) + (_loadedBubble ? 1 : 0);
        _parts.txtRemain->text = std::to_string(shown);
    }
    if (needUpdateStar) {
        StarBarProcess();
        needUpdateStar = false;
    }
}

void GameplayController::StarBarProcess() {
    if (!gameManager) return;
    const GameManager& gm = *gameManager;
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
