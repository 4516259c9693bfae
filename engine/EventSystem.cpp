#include "engine/EventSystem.h"

#include <algorithm>
#include <exception>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/FocusNavigation.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"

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

Button* PressableAt(Vector2 canvasPoint) {
    Graphic* hit = EventSystem::RaycastTopmost(canvasPoint);
    return hit ? dynamic_cast<Button*>(FindUp(hit->gameObject(), true)) : nullptr;
}

// The scroll view whose content holds the button (a dialog over a scroll view is not in it).
ScrollRect* ScrollOf(Button* b) {
    std::vector<Transform*> up;
    for (Transform* t = b->transform()->parent(); t; t = t->parent()) up.push_back(t);
    for (Transform* t : up) {
        auto* sr = t->gameObject()->GetComponent<ScrollRect>();
        if (sr && sr->isActiveAndEnabled() && sr->content &&
            std::find(up.begin(), up.end(), sr->content->transform()) != up.end())
            return sr;
    }
    return nullptr;
}

Rect PlaceOf(Button* b) {
    RectTransform* rt = b->gameObject()->GetComponent<RectTransform>();
    return rt ? rt->worldRect() : Rect{};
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
    SetFocus(nullptr);
    if (hover_) hover_->SetHovered(false);
    hover_.reset();
}

bool EventSystem::KeysTaken() {
    EventSystem* es = current();
    return es && es->keysTaken_;
}

Button* EventSystem::focused() {
    EventSystem* es = current();
    return es ? es->focus_.get() : nullptr;
}

std::vector<Button*> EventSystem::FocusCandidates() const {
    std::vector<Button*> found;
    std::vector<Canvas*> canvases = Canvas::All();
    for (Canvas* c : canvases) {
        if (!c->alive() || !c->gameObject()->activeInHierarchy() || Canvas::RootOf(c->gameObject()) != c) continue;
        for (Graphic* g : c->CollectGraphics()) {
            if (!g->raycastTarget || !g->enabled) continue;
            auto* b = dynamic_cast<Button*>(FindUp(g->gameObject(), true));
            if (b && b->interactable && b->navigable && std::find(found.begin(), found.end(), b) == found.end())
                found.push_back(b);
        }
    }
    ScrollRect* focusScroll = nullptr;
    if (focus_ && focus_->isActiveAndEnabled() && PressableAt(PlaceOf(focus_.get()).center()) == focus_.get())
        focusScroll = ScrollOf(focus_.get());
    std::erase_if(found, [&](Button* b) {
        ScrollRect* sr = ScrollOf(b);
        // A view whose keys a dialog over it has taken lends them to none of its buttons either.
        if (sr && !sr->keyboardScrolling) return true;
        Vector2 at = PlaceOf(b).center();
        if (PressableAt(at) == b) return false;
        // Out of its scroll view's sight rather than under something else.
        if (!sr || sr != focusScroll) return true;
        RectTransform* view = sr->viewport ? sr->viewport.get() : sr->gameObject()->GetComponent<RectTransform>();
        return !view || view->worldRect().Contains(at);
    });
    return found;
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
    UpdateHover();
    UpdateFocus();
}

void EventSystem::UpdateHover() {
    const InputState& in = Engine::Current().input();
    // Fingers hover nothing; and a mouse that has not moved is over what it was over, so a still
    // pointer costs no search of the interface.
    Vector2 mouse = in.mousePosition();
    bool moved = mouse.x != lastMouse_.x || mouse.y != lastMouse_.y;
    lastMouse_ = mouse;
    Button* over = hover_.get();
    if (!in.touches().empty())
        over = nullptr;
    else if (moved || (hover_ && !hover_->isActiveAndEnabled()))
        over = PressableAt(Canvas::ScreenToCanvas(mouse));
    if (over == hover_.get()) return;
    if (hover_) hover_->SetHovered(false);
    hover_ = over;
    if (over) over->SetHovered(true);
}

void EventSystem::SetFocus(Button* b) {
    if (focus_.get() == b) {
        if (b) b->SetFocused(focusShown_);
        return;
    }
    if (focus_) focus_->SetFocused(false);
    focus_ = b;
    if (b) b->SetFocused(focusShown_);
}

void EventSystem::UpdateFocus() {
    keysTaken_ = false;
    const InputState& in = Engine::Current().input();
    if (in.GetMouseButtonDown(0) || !in.touches().empty()) {
        focusShown_ = false;
        SetFocus(focus_.get());
    }
    bool shift = in.GetKey(Key::Shift);
    bool move = false;
    FocusMove where = FocusMove::Next;
    if (in.GetKeyDown(Key::Up)) move = true, where = FocusMove::Up;
    if (in.GetKeyDown(Key::Down)) move = true, where = FocusMove::Down;
    if (in.GetKeyDown(Key::Left)) move = true, where = FocusMove::Left;
    if (in.GetKeyDown(Key::Right)) move = true, where = FocusMove::Right;
    if (in.GetKeyDown(Key::Tab)) move = true, where = shift ? FocusMove::Previous : FocusMove::Next;
    bool press = in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space);
    // With no key, a frame searches the interface only while a focus on show has lost its button
    // (a dialog came up over it, or it went away), so an idle frame costs nothing.
    if (!move && !press) {
        if (!focusShown_) return;
        if (focus_ && focus_->isActiveAndEnabled() && focus_->interactable &&
            PressableAt(PlaceOf(focus_.get()).center()) == focus_.get())
            return;
    }

    std::vector<Button*> candidates = FocusCandidates();
    if (candidates.empty()) {
        SetFocus(nullptr);
        return;
    }
    auto index = [&](Button* b) {
        auto it = std::find(candidates.begin(), candidates.end(), b);
        return it == candidates.end() ? -1 : int(it - candidates.begin());
    };
    std::vector<Rect> places;
    for (Button* b : candidates) places.push_back(PlaceOf(b));
    int at = index(focus_.get());
    bool fresh = at < 0;
    if (fresh) {
        // A screen or dialog has come up (or the focus's button has gone): its first button.
        auto first = std::find_if(candidates.begin(), candidates.end(), [](Button* b) { return b->firstFocus; });
        at = first != candidates.end() ? int(first - candidates.begin()) : NextFocus(places, -1, FocusMove::Next);
    }
    // The first key shows where the focus is rather than moving it off unseen.
    if (move && !fresh && focusShown_) at = NextFocus(places, at, where);
    if (move || press) {
        focusShown_ = true;
        keysTaken_ = true;
    }
    Button* target = candidates[size_t(at)];
    SetFocus(target);
    if (ScrollRect* sr = ScrollOf(target)) sr->BringIntoView(PlaceOf(target));
    if (press) {
        Ref<Button> pressed(target);
        Safely(target, "Press", [&] { pressed->Press(); });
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
