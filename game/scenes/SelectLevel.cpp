#include "game/scenes/SelectLevel.h"

#include <string>

#include "game/core/MapRequests.h"
#include "game/core/ProgressStore.h"
#include "game/scenes/LevelSelectController.h"

void SelectLevel::SetLevel(int id) {
    ID = id;
    if (MapName) MapName->text = std::to_string(id);
    if (id == LevelSelectController::LastVisit)
        LevelSelectController::LastVisitLoc = LevelSelectController::MapPoint(*transform());
    if (MapRequests::NewUnlockedLevel != -1) {
        if (MapRequests::NewUnlockedLevel == id + 1) LevelSelectController::LastButton = gameObject();
        if (MapRequests::NewUnlockedLevel == id) LevelSelectController::NewButton = gameObject();
    }
    // Read for every level, so the store holds an entry for each (as it always has).
    bool unlocked = ProgressStore::ReadBool(ProgressStore::LevelUnlockedKey(id), false) || id == 1;
    // A level that cannot be played (its file is missing or broken) is shown locked. The save keeps
    // it open, so it is back as soon as its file is.
    bool open = unlocked && LevelSelectController::LevelPlayable(id);
    open_ = open;
    if (button) button->interactable = open;
    if (MapName) MapName->gameObject()->SetActive(open);
    if (StarContainer) StarContainer->SetActive(open);
    if (Padlock) Padlock->SetActive(!open);
    if (!open) return;
    LevelSelectController::HighestButton = gameObject();
    int stars = ProgressStore::ReadInt(ProgressStore::LevelStarKey(id), 0);
    for (size_t i = 0; i < Stars.size(); ++i)
        if (Stars[i]) Stars[i]->SetActive(int(i) < stars);
}

void SelectLevel::Select() {
    // Whatever reaches a button, a locked one (or one not yet filled in) never asks for a dialog.
    if (!open_) return;
    // The click sound comes with the play-dialog request.
    if (buttonEffect) buttonEffect->Play("ButtonEffect");
    Invoke("Selected", BUTTON_DELAY, [this] { Selected(); });
}

void SelectLevel::Selected() {
    ProgressStore::WriteInt(ProgressStore::LAST_VISITED_LEVEL_KEY, ID);
    ProgressStore::Commit();
    LevelSelectController::LastVisit = ID;
    LevelSelectController::LastVisitLoc = LevelSelectController::MapPoint(*transform());
    LevelSelectController::ShowPlayDialog(ID);
}
