// GameplayController: reading the mouse and touches, the three phases of an aim (press, drag,
// release), the swap area, and showing the aiming arrow's dots.
#include <algorithm>
#include <cmath>

#include "engine/Algorithm.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "game/audio/AudioClipManager.h"
#include "game/board/Bubble.h"
#include "game/core/GlobalData.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/IShopController.h"

using engine::Holds;
using engine::Vector3;

namespace {

constexpr int kMouse = -1;

// The areas are colliders of the scene: a point is in one when the point query finds that collider.
bool InArea(const engine::Ref<engine::Collider2D>& area, Vector3 p) {
    if (!area) return false;
    return engine::Engine::Current().physics().OverlapPoint({p.x, p.y}) == area.get();
}

Vector3 ToWorld(engine::Vector2 screen) {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3(screen.x, screen.y, 0);
}

void AimAt(engine::Transform* arrow, const engine::Ref<engine::Transform>& from, Vector3 touch) {
    if (!arrow) return;
    Vector3 l = from ? from->position() : arrow->position();
    arrow->SetEulerZ(std::atan2(touch.y - l.y, touch.x - l.x) * engine::kRad2Deg);
}
}  // namespace

void GameplayController::UpdateTouchInput() {
    // A press that lands on a button belongs to the interface until it is lifted. Each press
    // decides afresh: the lift of one that opened a pausing panel is never seen here, and its claim
    // must not swallow the next press after the panel has gone.
    auto claimedByUI = [this](int id, bool began, bool ended) {
        if (began) {
            std::erase(_play._pointersOnUI, id);
            if (engine::EventSystem::IsPointerOverUI(id)) _play._pointersOnUI.push_back(id);
        }
        bool claimed = Holds(_play._pointersOnUI, id);
        if (ended) std::erase(_play._pointersOnUI, id);
        return claimed;
    };

    if (engine::Input::GetMouseButtonDown(0)) {
        EndHover();
        if (claimedByUI(kMouse, true, false)) return;
        Vector3 p = ToWorld(engine::Input::mousePosition());
        TouchBegan(p);
        _play.MouseLastPosition = p;
        return;
    }
    if (engine::Input::GetMouseButton(0)) {
        if (claimedByUI(kMouse, false, false)) return;
        Vector3 p = ToWorld(engine::Input::mousePosition());
        if (p != _play.MouseLastPosition) {
            TouchMoved(p);
            _play.MouseLastPosition = p;
        }
        return;
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        if (claimedByUI(kMouse, false, true)) return;
        TouchEnded(ToWorld(engine::Input::mousePosition()));
        return;
    }

    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        engine::Touch t = engine::Input::GetTouch(i);
        if (t.phase == engine::TouchPhase::Stationary) continue;
        EndHover();
        bool ended = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        // A finger on a button is handled there, and ends the walk as any other would.
        if (claimedByUI(t.fingerId, t.phase == engine::TouchPhase::Began, ended)) return;
        Vector3 p = ToWorld(t.position);
        switch (t.phase) {
            case engine::TouchPhase::Began:
                TouchBegan(p);
                break;
            case engine::TouchPhase::Moved:
                TouchMoved(p);
                break;
            case engine::TouchPhase::Ended:
                TouchEnded(p);
                break;
            default:
                TouchCanceled(p);
                break;
        }
        return;
    }
    UpdateHover();
}

void GameplayController::UpdateHover() {
    // A finger's aim, or one kept from a release that threw nothing, is the player's own.
    if (!engine::Input::mouseHovering() || _play._usingArrow || engine::Input::touchCount() > 0) {
        EndHover();
        return;
    }
    const Vector3 p = ToWorld(engine::Input::mousePosition());
    IShopController* shop = Registered<IShopController>::Get();
    // Only where a click would throw: a bubble at rest in the launcher, the last shot settled.
    const bool ready = _play._loadedBubble && !_play._loadedBubble->isMoving && !_play.bubbleSwapping &&
                       _play._flyingBubbles.empty() && !(shop && shop->IsShopPanelVisible());
    // Every shot, swap and reload ends the hover, so a layout made here stays true until it moves.
    const bool moved = !_play._hovering || p != _play._hoverPoint;
    if (!ready || (moved && (!InArea(_parts.touchableArea, p) || engine::EventSystem::IsPointerOverUI(kMouse)))) {
        EndHover();
        return;
    }
    if (!moved) return;
    if (_parts._shootArrow) _parts._shootArrow->gameObject()->SetActive(true);
    AimAt(_parts._shootArrow ? _parts._shootArrow->transform() : nullptr, _parts.LoadedPosition, p);
    _play._hovering = true;
    _play._hoverPoint = p;
    _play._displayingArrow = true;
    _play.needUpdateArrowPosition = true;
}

void GameplayController::EndHover() {
    if (!_play._hovering) return;
    _play._hovering = false;
    if (!_play._usingArrow) _play._displayingArrow = false;
}

void GameplayController::TouchBegan(Vector3 touch) {
    if (Registered<IShopController>::Get() && Registered<IShopController>::Get()->IsShopPanelVisible()) return;
    if (!InArea(_parts.touchableArea, touch)) {
        if (InArea(_parts.swapBubbleArea, touch) && _play._loadedBubble && _play._waitingBubble &&
            !_play.bubbleSwapping) {
            _play.bubbleSwapping = true;
            StartRoutine(SwappingBubble());
        }
        return;
    }
    SetState(GlobalData::STATE_CAT_TOUCH, true);
    if (_parts._shootArrow) _parts._shootArrow->gameObject()->SetActive(true);
    _play._displayingArrow = true;
    AimAt(_parts._shootArrow ? _parts._shootArrow->transform() : nullptr, _parts.LoadedPosition, touch);
    _play._usingArrow = true;
    if (_parts._shootArrow) _parts._shootArrow->UpdateArrow(false);
    _play.needUpdateArrowPosition = true;
    TouchMoved(touch);
    AudioClipManager::Play(SoundGame::sfxArrow);
}

void GameplayController::TouchMoved(Vector3 touch) {
    if (!_play._usingArrow) return;
    _play._displayingArrow = true;
    AimAt(_parts._shootArrow ? _parts._shootArrow->transform() : nullptr, _parts.LoadedPosition, touch);
    if (!InArea(_parts.touchableArea, touch))
        _play._displayingArrow = false;
    else if (_play._loadedBubble && !_play._loadedBubble->isMoving)
        _play.needUpdateArrowPosition = true;
}

void GameplayController::TouchEnded(Vector3 touch) {
    _play._displayingArrow = false;
    if (!_play._loadedBubble || _play._loadedBubble->isMoving || !_play._usingArrow) {
        SetState(GlobalData::STATE_CAT_STAND, true);
        return;
    }
    if (!InArea(_parts.touchableArea, touch) || _play.bubbleSwapping)
        DropAim();
    else
        StartRoutine(ThrowBubble(touch));
    _play._usingArrow = false;
}

// A finger gone without being lifted was never a release: its aim ends as one outside the area
// does, rather than leaving the dots on the screen with no finger under them.
void GameplayController::TouchCanceled(Vector3) {
    if (!_play._usingArrow) return;
    _play._displayingArrow = false;
    _play._usingArrow = false;
    DropAim();
}

void GameplayController::DropAim() {
    if (_parts._shootArrow) _parts._shootArrow->transform()->SetLocalEulerAngles({0, 0, 90});
    SetState(GlobalData::STATE_CAT_STAND, true);
    UpdateArrow();
}

void GameplayController::UpdateArrow() {
    if (!_parts._shootArrow) return;
    if (_play._displayingArrow && _play.needUpdateArrowPosition) {
        _play.needUpdateArrowPosition = false;
        _parts._shootArrow->UpdateArrow(_play._arrowUpgraded);
    }
    _parts._shootArrow->SetHighlightVisible(_play._displayingArrow);
}
