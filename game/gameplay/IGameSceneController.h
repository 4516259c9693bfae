// IGameSceneController: what the gameplay controller asks of the game scene's menu controller.
// That controller registers itself (Registered<IGameSceneController>); while none is registered the
// calls are skipped.
#pragma once
#include "engine/Routine.h"
#include "game/core/Registered.h"

namespace engine {
class GameObject;
}

class IGameSceneController {
public:
    virtual ~IGameSceneController() { Registered<IGameSceneController>::Clear(this); }
    // The scene's fade-in.
    virtual void ShowGameScene() = 0;
    // Opens the pause menu, or closes it while play is paused.
    virtual void PauseGame() = 0;
    // The back key: closes the topmost dialog as its own close control would, or in play toggles the
    // pause menu.
    virtual void UpdateBackClick() = 0;
    // Opens the out-of-shots offer; the gameplay controller calls it a beat after the last shot.
    virtual void OpenOutOfBubble() = 0;

    // What the end of a game uses: the pause button, the menus it opens, and the rating offer that
    // runs the win menu's routine once it closes.
    virtual void SetPauseButtonUsable(bool) {}
    virtual engine::GameObject* WinMenuObject() { return nullptr; }
    virtual engine::GameObject* LoseMenuObject() { return nullptr; }
    virtual engine::GameObject* PopupBackgroundObject() { return nullptr; }
    virtual void ShowRateMenu(engine::Routine) {}
};
