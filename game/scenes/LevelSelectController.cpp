#include "game/scenes/LevelSelectController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/audio/AudioClipManager.h"
#include "game/core/GameGlobals.h"
#include "game/core/GlobalData.h"
#include "game/core/MapData.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/motion/DialogMotion.h"
#include "game/motion/MovingQueue.h"
#include "game/scenes/AdsController.h"
#include "game/scenes/BranchPairSetup.h"
#include "game/scenes/LoadingSceneController.h"
#include "game/scenes/SceneNames.h"
#include "game/scenes/SelectLevel.h"

using engine::Vector3;

namespace {
void PlayAnimation(const engine::Ref<engine::GameObject>& obj, const char* clip) {
    if (!obj) return;
    if (auto* anim = obj->GetComponent<engine::Animation>()) anim->Play(clip);
}
}  // namespace

// Only stores the request; Update opens the dialog later. The cap is applied before the stars and
// score are read, so level 125 shows level 120 with level 120's record.
void LevelSelectController::ShowPlayDialog(int level) {
    needShowPlayDialog = true;
    QueuedLevel = std::min(level, MAX_DIALOG_LEVEL);
    QueuedStar = ProgressStore::ReadInt(ProgressStore::LevelStarKey(QueuedLevel), 0);
    QueuedHighScore = ProgressStore::ReadInt(ProgressStore::LevelHighScoreKey(QueuedLevel), 0);
    AudioClipManager::Play(SoundGame::sfxClick);
}

bool LevelSelectController::LevelPlayable(int level) {
    return GlobalData::FindMapData(level) != nullptr;
}

void LevelSelectController::Awake() {
    Registered<LevelSelectController>::Set(this);
}

void LevelSelectController::OnDestroy() {
    Registered<LevelSelectController>::Clear(this);
}

// Linear in height over width: a ratio of 1.333 gives 1.32, and 480 by 800 (about 1.667) gives
// about 1.096. A width of zero or less returns 1, which avoids the division.
float LevelSelectController::CanvasWidening(engine::Vector2 screen) {
    if (screen.x <= 0) return 1;
    float r = screen.y / screen.x;
    return ((r - 1.333f) / -0.4460001f) * 0.3f + 1.32f;
}

void LevelSelectController::WidenMapCanvas() {
    widenedFor_ = engine::CanvasSize();
    if (!MapCanvas) return;
    // The widening was made for a canvas as wide as the design; a canvas grown wider (a wide
    // window) needs the map at least as wide as itself, and on a screen taller than the design
    // the formula would narrow the map to less than the screen's width.
    const float fill = widenedFor_.x / engine::DesignCanvasSize().x;
    float k = std::max(CanvasWidening(engine::Engine::Current().platform().ScreenSize()), fill);
    MapCanvas->transform()->SetLocalScale({k, 1, 1});
    // The buttons and the icon keep their round shape on the widened canvas.
    if (mapLoader)
        for (auto& b : mapLoader->ButtonList)
            if (b) b->transform()->SetLocalScale({1 / k, 1, 1});
    if (SquirrelIcon && SquirrelIcon->transform().parent() == MapCanvas->transform())
        SquirrelIcon->transform().SetLocalScale({1 / k, 1, 1});
}

void LevelSelectController::Start() {
    if (Registered<AdsController>::Get()) Registered<AdsController>::Get()->HideBanner();
    WidenMapCanvas();
    FinishedPositioning = false;
    // The buttons show which levels can be played. The title has normally read the catalogue; a
    // level left out of it is tried again here, so a file mended meanwhile is found.
    GlobalData::LoadLevelData();
    if (mapLoader) mapLoader->StartSetupMap();
    if (AudioClipManager* audio = Registered<AudioClipManager>::Get()) audio->PlayMusic(MusicGame::menuMusic);
}

// Without a registered map or its content this returns the plain position, and CanvasPoint passes
// a point through unchanged in the same way when rt is missing.
Vector3 LevelSelectController::MapPoint(const engine::Transform& t) {
    LevelSelectController* map = Registered<LevelSelectController>::Get();
    if (map && map->rt) return map->rt->transform()->InverseTransformPoint(t.position());
    return t.position();
}

Vector3 LevelSelectController::CanvasPoint(Vector3 mapPoint) const {
    return rt ? rt->transform()->TransformPoint(mapPoint) : mapPoint;
}

// The offset is added after the conversion because it is in canvas units; IconLevel subtracts it
// again to find the button.
void LevelSelectController::PlaceIcon(Vector3 mapPoint) {
    if (SquirrelIcon) SquirrelIcon->transform().SetPosition(CanvasPoint(mapPoint) + ICON_OFFSET);
}

void LevelSelectController::PlaceIconAt(const engine::Ref<engine::GameObject>& button) {
    if (button) PlaceIcon(MapPoint(button->transform()));
}

void LevelSelectController::Update() {
    if (engine::CanvasSize() != widenedFor_) WidenMapCanvas();
    if (!FinishedSetup) return;

    if (needPlayFadeIn) {
        needPlayFadeIn = false;
        if (FadeInScene) FadeInScene->SetActive(true);
        PlayAnimation(FadeInScene, "FadeIn");
    }

    // Like every press, the back key waits for the map to be shown.
    if (engine::Input::GetBackKeyDown() && MapShown()) {
        if (ConfirmPlayMenu && ConfirmPlayMenu->activeSelf()) {
            ConfirmPlayMenu->SetActive(false);
            StopRoutine(pendingPlay_);
        } else {
            BackToHome();
        }
    }

    if (!FinishedPositioning) {
        if (MapRequests::NewUnlockedLevel != -1 && LastButton) {
            PlaceIconAt(LastButton);
            MapRequests::NewUnlockedLevel = -1;
            if (NewButton)
                if (auto* level = NewButton->GetComponent<SelectLevel>()) LastVisit = level->ID;
        } else if (LastVisit != -1) {
            PlaceIcon(LastVisitLoc);
        } else {
            PlaceIconAt(HighestButton);
        }
        FinishedPositioning = true;
        if (SquirrelIcon) focusViewToCurrentObject(SquirrelIcon->transform());
        // The keys start where the player is: at the level just opened, else under the icon.
        int here = IconLevel();
        if (NewButton)
            if (auto* level = NewButton->GetComponent<SelectLevel>()) here = level->ID;
        if (mapLoader)
            for (const auto& b : mapLoader->ButtonList)
                if (b && b->button) b->button->firstFocus = b->ID == here;
    }

    // The walk is the reward of a win, and the dialog waits for it: neither starts under the cover.
    if (!MapShown()) return;

    if (MapRequests::needUpdateMoveSquirrelIcon) {
        MapRequests::needUpdateMoveSquirrelIcon = false;
        if (sr) sr->SetEnabled(false);
        StartRoutine(MovingIcon());
    }

    if (needShowPlayDialog && FinishedMoveSquirrelIcon) OpenPlayDialog();

    // The dialog hides the map: the keys are the dialog's while it is up (the wheel goes by itself
    // to what lies on top).
    if (sr) sr->keyboardScrolling = !PlayDialogShown();
}

engine::Routine LevelSelectController::MovingIcon() {
    FinishedMoveSquirrelIcon = false;
    if (SquirrelIcon && NewButton) {
        if (auto* queue = SquirrelIcon->GetComponent<MovingQueue>())
            queue->moveTo(NewButton->transform().position() + ICON_OFFSET, WALK_TIME, HOP);
        AudioClipManager::Play(SoundGame::sfxTouched);
    }
    co_await engine::Wait(WALK_TIME);
    if (NewButton) LastVisitLoc = MapPoint(NewButton->transform());
    FinishedMoveSquirrelIcon = true;
    if (sr) sr->SetEnabled(true);
}

void LevelSelectController::OpenPlayDialog() {
    needShowPlayDialog = false;
    // Such a level's button is shown locked; a request from elsewhere (the win menu's next level)
    // is not served either, for its Play would start a game without a board.
    if (!LevelPlayable(QueuedLevel)) {
        engine::Debug::LogWarning("level " + std::to_string(QueuedLevel) +
                                  " cannot be played: its level file is missing or could not be read");
        return;
    }
    if (LevelText) LevelText->text = "Level: " + std::to_string(QueuedLevel);
    if (HighScoreText) HighScoreText->text = std::to_string(QueuedHighScore);
    PlaceIcon(LastVisitLoc);

    // Read afresh: the file is the truth, not a catalogue loaded earlier.
    MapData record;
    std::string objective = "Rescue the egg. \nYou have ";
    if (record.LoadData(QueuedLevel)) {
        objective += std::to_string(record.Moves) + " bubbles.";
    } else if (const MapData* known = GlobalData::FindMapData(QueuedLevel)) {
        objective += std::to_string(known->Moves) + " bubbles.";
    } else {
        objective = "Rescue the egg.";
    }
    if (ObjectiveText) ObjectiveText->text = objective;

    for (size_t i = 0; i < HighestStars.size(); ++i)
        if (HighestStars[i]) HighestStars[i]->SetActive(int(i) < QueuedStar);
    if (PlayButton) PlayButton->interactable = true;
    if (ConfirmPlayMenu) ConfirmPlayMenu->SetActive(true);
    DialogMotion::Open(ConfirmPlayPopup.get());
}

void LevelSelectController::focusViewToCurrentObject(engine::Transform& target) {
    if (!rt) return;
    // The content hangs from the view's bottom by its bottom edge. t is the target's height in the
    // view, so the result does not depend on where the content stood before.
    float c = rt->anchoredPosition().y;
    float t = c + rt->transform()->InverseTransformPoint(target.position()).y;
    // With c at -1000 and the target 1900 up the content, t is 900 and y becomes -1500, which puts
    // the target at 400. A target at 300 would need y = 100, so the clamp holds it at 0 and the
    // target stays below the focus height.
    float y = std::clamp(c - (t - FOCUS_HEIGHT), SCROLL_MIN, SCROLL_MAX);
    rt->SetAnchoredPosition({0, y});
    // Stops leftover scroll momentum from carrying the view off the target.
    if (sr) sr->StopMovement();
}

void LevelSelectController::ClosePlayDialog() {
    AudioClipManager::Play(SoundGame::sfxClick);
    StopRoutine(pendingPlay_);
    engine::Ref<engine::GameObject> menu = ConfirmPlayMenu;
    DialogMotion::Close(ConfirmPlayPopup.get(), [menu] {
        if (menu) menu->SetActive(false);
    });
}

void LevelSelectController::PlayGame() {
    AudioClipManager::Play(SoundGame::sfxClick);
    if (PlayButton) {
        if (auto* anim = PlayButton->GetComponent<engine::Animation>()) anim->Play("ButtonEffect");
        PlayButton->interactable = false;
    }
    pendingPlay_ = StartRoutine(StartPlay());
}

engine::Routine LevelSelectController::StartPlay() {
    co_await engine::Wait(BUTTON_DELAY);
    if (FadeInScene) FadeInScene->SetActive(true);
    PlayAnimation(FadeInScene, "FadeOut");
    GlobalData::gameMode = PUZZLE_MODE;
    GlobalData::SetCurrentLevel(QueuedLevel);
    LoadingSceneController::AsyncLoadScene(SceneNames::GAME, true);
}

void LevelSelectController::BackToHomeScene() {
    AudioClipManager::Play(SoundGame::sfxClick);
    PlayAnimation(BackButton, "ButtonEffect100");
    Invoke("BackToHome", BUTTON_DELAY, [this] { BackToHome(); });
}

void LevelSelectController::BackToHome() {
    engine::Engine::Current().scenes().LoadScene(SceneNames::HOME);
}

// Compares squared distances in x and y, which order the same as real ones without a root.
// Inactive buttons are skipped, and on a tie the earlier button in the list wins.
int LevelSelectController::IconLevel() const {
    if (!SquirrelIcon || !mapLoader) return 0;
    Vector3 at = SquirrelIcon->transform().position() - ICON_OFFSET;
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& b : mapLoader->ButtonList) {
        if (!b || !b->gameObject()->activeSelf()) continue;
        Vector3 d = b->transform()->position() - at;
        float dist = d.x * d.x + d.y * d.y;
        if (dist < bestDistance) {
            bestDistance = dist;
            best = b->ID;
        }
    }
    return best;
}

bool LevelSelectController::MapShown() const {
    return FinishedSetup && !(FadeInScene && FadeInScene->activeInHierarchy());
}

bool LevelSelectController::PlayDialogShown() const {
    return ConfirmPlayMenu && ConfirmPlayMenu->activeSelf();
}

void LevelSelectController::ResetForTests() {
    FinishedSetup = needPlayFadeIn = needShowPlayDialog = MapRequests::needUpdateMoveSquirrelIcon = false;
    QueuedLevel = QueuedStar = QueuedHighScore = 0;
    MapRequests::NewUnlockedLevel = LastVisit = -1;
    NewButton.reset();
    LastButton.reset();
    HighestButton.reset();
    LastVisitLoc = Vector3::zero();
}

namespace {
const GlobalReset kReset{&LevelSelectController::ResetForTests};
}  // namespace
