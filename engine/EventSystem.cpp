#include "engine/EventSystem.h"

#include <algorithm>
#include <exception>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Log.h"

namespace engine {
namespace {

Ref<EventSystem>& currentSystem() {
    static Ref<EventSystem> current;
    return current;
}

PointerTarget* FindUp(GameObject* obj, bool press) {
    for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            auto* p = dynamic_cast<PointerTarget*>(c.get());
            if (p && p->alive() && p->isActiveAndEnabled() && (press ? p->takesPress() : p->takesDrag())) return p;
        }
    }
    return nullptr;
}

// A control's handler that throws ends that handler only; the pointer's state stays whole.
template <class F>
void Safely(PointerTarget* t, const char* what, F&& f) {
    if (!t || !t->alive()) return;
    try {
        f();
    } catch (const std::exception& ex) {
        Debug::LogError(t->typeName() + "." + what + ": " + ex.what());
    }
}

}  // namespace

EventSystem* EventSystem::current() {
    return currentSystem().get();
}

void EventSystem::OnEnable() {
    pointers_.clear();
    if (!currentSystem()) currentSystem() = this;
}

void EventSystem::OnDisable() {
    if (currentSystem().get() == this) currentSystem().reset();
}

Graphic* EventSystem::RaycastTopmost(Vector2 canvasPoint) {
    Graphic* best = nullptr;
    Canvas::DrawKey bestKey;
    // Copied: a canvas made or destroyed during the walk must not upset it.
    std::vector<Canvas*> canvases = Canvas::All();
    for (Canvas* c : canvases) {
        if (!c->alive() || !c->gameObject()->activeInHierarchy() || Canvas::RootOf(c->gameObject()) != c) continue;
        for (Graphic* g : c->CollectGraphics()) {
            if (!g->Raycast(canvasPoint)) continue;
            Canvas::DrawKey key = c->CollectedKey(g);
            if (!best || bestKey < key) {
                best = g;
                bestKey = key;
            }
        }
    }
    return best;
}

bool EventSystem::IsPointerOverUI() {
    if (IsPointerOverUI(-1)) return true;
    for (const Touch& t : Engine::Current().input().touches())
        if (IsPointerOverUI(t.fingerId)) return true;
    return false;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    // A pointer that went down on the interface belongs to it until it is lifted, even when the
    // control it pressed has gone away in the meantime (a dialog closed by its own button).
    if (EventSystem* es = current()) {
        if (std::count(es->releasedOnUI_.begin(), es->releasedOnUI_.end(), pointerId)) return true;
        if (Pointer* p = es->find(pointerId); p && p->pressedOnUI) return true;
    }
    const InputState& in = Engine::Current().input();
    if (pointerId < 0) return RaycastTopmost(Canvas::ScreenToCanvas(in.mousePosition())) != nullptr;
    for (const Touch& t : in.touches())
        if (t.fingerId == pointerId) return RaycastTopmost(Canvas::ScreenToCanvas(t.position)) != nullptr;
    return false;
}

EventSystem::Pointer* EventSystem::find(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

PointerEventData EventSystem::EventFor(const Pointer& p, Vector2 delta) const {
    return {p.id, p.position, delta, p.pressPosition};
}

void EventSystem::Update() {
    if (current() != this) return;
    releasedOnUI_.clear();
    const InputState& in = Engine::Current().input();
    const std::vector<Touch> touches = in.touches();

    // Pointers whose finger or button went away unseen (this system was off) are cancelled.
    std::vector<int> stale;
    for (const Pointer& p : pointers_) {
        bool present =
            p.id < 0 ? in.GetMouseButton(0) || in.GetMouseButtonUp(0)
                     : std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == p.id; });
        if (!present) stale.push_back(p.id);
    }
    for (int id : stale) Release(id, find(id)->position, true);

    for (const Touch& t : touches) {
        Vector2 pos = Canvas::ScreenToCanvas(t.position);
        switch (t.phase) {
            case TouchPhase::Began:
                Press(t.fingerId, pos);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Move(t.fingerId, pos);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // Down and up within one frame still make a tap.
                if (!find(t.fingerId)) Press(t.fingerId, pos);
                Release(t.fingerId, pos, t.phase == TouchPhase::Canceled);
                break;
        }
    }

    // The mouse, unless fingers are on the screen (a touch screen may also report them as a mouse).
    Vector2 mouse = Canvas::ScreenToCanvas(in.mousePosition());
    if (in.GetMouseButtonDown(0) && touches.empty()) Press(-1, mouse);
    if (find(-1)) {
        Move(-1, mouse);
        if (in.GetMouseButtonUp(0)) Release(-1, mouse, false);
    }
}

void EventSystem::Press(int id, Vector2 pos) {
    if (find(id)) Release(id, pos, true);
    Pointer p;
    p.id = id;
    p.position = p.pressPosition = pos;
    if (Graphic* hit = RaycastTopmost(pos)) {
        p.pressedOnUI = true;
        p.press = FindUp(hit->gameObject(), true);
        p.drag = FindUp(hit->gameObject(), false);
    }
    p.eligibleForClick = true;
    pointers_.push_back(p);
    PointerEventData ev = EventFor(p, {});
    Safely(p.press.get(), "OnPointerDown", [&] { p.press->OnPointerDown(ev); });
    Safely(p.drag.get(), "OnInitializeDrag", [&] { p.drag->OnInitializeDrag(ev); });
}

void EventSystem::Move(int id, Vector2 pos) {
    Pointer* p = find(id);
    if (!p) return;
    Vector2 delta = pos - p->position;
    p->position = pos;
    PointerEventData ev = EventFor(*p, delta);
    Ref<PointerTarget> press = p->press, drag = p->drag;
    if (!p->dragging && drag && Vector2::Distance(pos, p->pressPosition) >= dragThreshold) {
        p->dragging = true;
        // A drag taken by another control (a scroll view around a button) cancels the press.
        if (press && press.get() != drag.get()) {
            p->press = nullptr;
            p->eligibleForClick = false;
            Safely(press.get(), "OnPointerUp", [&] { press->OnPointerUp(ev); });
        }
        Safely(drag.get(), "OnBeginDrag", [&] { drag->OnBeginDrag(ev); });
    }
    p = find(id);
    if (p && p->dragging && drag && (delta.x != 0 || delta.y != 0))
        Safely(drag.get(), "OnDrag", [&] { drag->OnDrag(ev); });
}

void EventSystem::Release(int id, Vector2 pos, bool cancelled) {
    Move(id, pos);
    Pointer* found = find(id);
    if (!found) return;
    Pointer p = *found;
    std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
    if (p.pressedOnUI) releasedOnUI_.push_back(id);
    PointerEventData ev = EventFor(p, {});
    if (p.press) {
        Safely(p.press.get(), "OnPointerUp", [&] { p.press->OnPointerUp(ev); });
        if (!cancelled && p.eligibleForClick && p.press) {
            // A click needs the release on the very control that was pressed.
            Graphic* hit = RaycastTopmost(pos);
            if (hit && FindUp(hit->gameObject(), true) == p.press.get())
                Safely(p.press.get(), "OnPointerClick", [&] { p.press->OnPointerClick(ev); });
        }
    }
    if (p.dragging && p.drag) Safely(p.drag.get(), "OnEndDrag", [&] { p.drag->OnEndDrag(ev); });
}

}  // namespace engine
