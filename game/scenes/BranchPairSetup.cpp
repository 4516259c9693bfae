/*
 * Numbers the level buttons of a map in batches spread over frames and hides those beyond the last
 * level. Each StartLoad continues from the shared BtnCounter, so ResetAllValue must come before a
 * map is numbered anew. Reaching MAXLEVEL raises the level select's flags.
 */
#include "game/scenes/BranchPairSetup.h"

#include "engine/GameObject.h"
#include "game/core/GameGlobals.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/SelectLevel.h"

namespace {
// The map builder counts buttons across the pairs of one map; a fresh start counts from none.
const GlobalReset kReset{[] { BranchPairSetup::BtnCounter = 0; }};
}  // namespace

engine::Routine BranchPairSetup::StartLoad() {
    for (size_t i = 0; i < ButtonList.size(); ++i) {
        SelectLevel* button = ButtonList[i].get();
        if (BtnCounter < MAXLEVEL) {
            BtnCounter += 1;
            // An empty slot still uses up its number: if the third is empty, the fourth button
            // shows level 4.
            if (button) {
                button->SetLevel(BtnCounter);
                button->gameObject()->SetActive(true);
            }
            if ((i + 1) % BUTTONS_PER_FRAME == 0 && i + 1 < ButtonList.size()) co_await engine::NextFrame();
        } else if (button) {
            button->gameObject()->SetActive(false);
        }
    }
    if (BtnCounter >= MAXLEVEL) {
        LevelSelectController::FinishedSetup = true;
        LevelSelectController::needPlayFadeIn = true;
    }
    co_await engine::Wait(0.1f);
}

void BranchPairSetup::StartSetupMap() {
    StartRoutine(StartLoad());
}

void BranchPairSetup::ResetAllValue() {
    BtnCounter = 0;
    LevelSelectController::FinishedSetup = false;
}
