// LevelSelectController: the level map. It waits for the map builder, places the squirrel icon
// where the player last was (or walks it to a newly opened level with scrolling off), scrolls the
// map to it, and serves the play dialog that level buttons and the game scene ask for.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "game/core/MapRequests.h"

class BranchPairSetup;

class LevelSelectController : public engine::Behaviour {
public:
    static constexpr int MAX_DIALOG_LEVEL = 120;
    static constexpr float WALK_TIME = 0.6f;
    // The walk's arc: the icon hops to the new level, peaking at 0.3 x this (a move's arc is
    // measured in seconds, and it peaks half way through the 0.6 s).
    static constexpr engine::Vector3 HOP{0, 80, 0};
    static constexpr float BUTTON_DELAY = 0.3f;
    // The view keeps its focus this far above the bottom of the 800-unit screen, and the content's
    // anchored height stays between these (a content about 9050 units taller than the view).
    static constexpr float FOCUS_HEIGHT = 400;
    static constexpr float SCROLL_MIN = -9050, SCROLL_MAX = 0;

    // Set in the scene.
    engine::Ref<engine::GameObject> BackButton;  // with "ButtonEffect100"
    engine::Ref<engine::ScrollRect> sr;
    engine::Ref<engine::RectTransform> rt;  // the scroll view's content: the map
    engine::Ref<engine::GameObject> FadeInScene;
    engine::Ref<engine::GameObject> ConfirmPlayMenu;
    engine::Ref<engine::GameObject> ConfirmPlayPopup;
    engine::Ref<engine::Text> LevelText, HighScoreText, ObjectiveText;
    std::vector<engine::Ref<engine::GameObject>> HighestStars;  // three
    engine::Ref<engine::GameObject> SquirrelIcon;               // carries a MovingQueue
    engine::Vector3 ICON_OFFSET{0, 1, 0};                       // canvas units above the button
    engine::Ref<BranchPairSetup> mapLoader;
    engine::Ref<engine::RectTransform> MapCanvas;
    engine::Ref<engine::Button> PlayButton;  // with "ButtonEffect"
    bool FinishedMoveSquirrelIcon = true;
    bool FinishedPositioning = false;

    // Requests and memory that outlive the scene.
    static inline bool FinishedSetup = false;
    static inline bool needPlayFadeIn = false;
    static inline int QueuedLevel = 0, QueuedStar = 0, QueuedHighScore = 0;
    static inline bool needShowPlayDialog = false;
    static inline engine::Ref<engine::GameObject> NewButton, LastButton, HighestButton;
    static inline int LastVisit = -1;  // -1: none
    // Where LastVisit's button stands, in the map's own space (see MapPoint).
    static inline engine::Vector3 LastVisitLoc;

    static void ShowPlayDialog(int level);
    // Whether a level can be started: the game builds its board from the level catalogue, so a
    // level whose file is missing or broken (left out of the catalogue) cannot. Asks the catalogue
    // as loaded; the map loads it when it starts.
    static bool LevelPlayable(int level);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PlayGame();
    void ClosePlayDialog();
    void BackToHomeScene();
    void BackToHome();
    engine::Routine MovingIcon();
    void focusViewToCurrentObject(engine::Transform& target);

    // A transform's place on the map. Kept in the map content's space rather than the canvas's,
    // so a scroll between remembering a place and using it cannot misplace the icon.
    static engine::Vector3 MapPoint(const engine::Transform& t);
    // The canvas point of a map place.
    engine::Vector3 CanvasPoint(engine::Vector3 mapPoint) const;
    // The canvas-space scale of the map canvas for a screen of this shape.
    static float CanvasWidening(engine::Vector2 screen);

    // Built, and no longer behind its cover (which is up from the scene's start until the fade-in
    // has uncovered the map, and again once a game is being started).
    bool MapShown() const;

    // What the report shows: the level of the button the icon stands at (0 without one), and
    // whether the play dialog is up.
    int IconLevel() const;
    bool PlayDialogShown() const;

    // Back to a fresh start; ResetGameGlobals runs it.
    static void ResetForTests();

private:
    // Scales MapCanvas to the screen's shape; again whenever the window changes shape.
    void WidenMapCanvas();
    engine::Vector2 widenedFor_;  // the canvas size the map was last widened for
    void PlaceIcon(engine::Vector3 mapPoint);
    void PlaceIconAt(const engine::Ref<engine::GameObject>& button);
    void OpenPlayDialog();
    engine::Routine StartPlay();

    // The Play pressed in the dialog, until it starts the level. Closing the dialog takes the press
    // back, so a player who changes their mind within the press's 0.3 s stays on the map.
    engine::RoutineHandle pendingPlay_;
};
