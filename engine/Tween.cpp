/*
 * Runs tweens: timed changes to a transform's position or scale, or to a plain number, shaped by
 * an easing curve. Each start call puts a shared state into the system's list and returns a handle
 * to that same state, so options set through the handle take effect on the next step. Advance
 * moves the states forward, turning elapsed time into a fraction, the fraction into an eased value
 * and that into a setter or callback call. Ending a tween only flags it; the sweep at the end of
 * Advance drops it from the list.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    // c3 = c1 + 1 makes the back curves meet their end points: OutBack at t = 0 has u = -1 and
    // gives 1 - c3 + c1 = 0. Halfway it is already past the goal, at about 1.088.
    constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
    }
    return t;
}

TweenHandle& TweenHandle::SetEase(Ease e) {
    if (state_) state_->ease = e;
    return *this;
}
// The duration counts only once the delay has run out. A delay set on a running tween holds it
// where it is for that long.
TweenHandle& TweenHandle::SetDelay(float s) {
    if (state_) state_->delay = s;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (state_) state_->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::SetUnscaled(bool u) {
    if (state_) state_->unscaled = u;
    return *this;
}
// Only sets the flag, so the completion callback does not run and the target stays where the last
// step put it.
void TweenHandle::Kill() {
    if (state_) state_->finished = true;
}

namespace {
// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents, which
// neighbouring segments share, so the joins are smooth.
Vector3 catmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}
Vector3 pathPoint(const std::vector<Vector3>& pts, float f) {
    if (pts.size() == 1) return pts[0];
    int segments = static_cast<int>(pts.size()) - 1;
    // With three points there are two segments: f = 0.75 gives x = 1.5, so segment 1 at t = 0.5.
    // At f = 1, x = 2 is held to segment 1 with t = 1, which keeps i + 1 inside the list. The
    // clamp also means an overshooting ease rests at the path's ends.
    float x = Mathf::Clamp01(f) * segments;
    int i = std::min(static_cast<int>(x), segments - 1);
    float t = x - i;
    // The outer segments have no neighbour on one side, so the end point is used twice.
    Vector3 p0 = pts[std::max(i - 1, 0)], p1 = pts[i], p2 = pts[i + 1], p3 = pts[std::min(i + 2, segments)];
    return catmullRom(p0, p1, p2, p3, t);
}
Vector3 current(const TweenState& s, Transform* t) {
    switch (s.kind) {
        case TweenState::Kind::Move:
        case TweenState::Kind::Path:
            return t->position();
        case TweenState::Kind::MoveLocal:
        case TweenState::Kind::PathLocal:
            return t->localPosition();
        case TweenState::Kind::Scale:
            return t->localScale();
        case TweenState::Kind::Value:
            return {};
    }
    return {};
}
// e may lie outside 0..1 with the back eases, hence the unclamped interpolation.
void apply(TweenState& s, Transform* t, float e) {
    switch (s.kind) {
        case TweenState::Kind::Move:
            t->SetPosition(Vector3::LerpUnclamped(s.from, s.to, e));
            break;
        case TweenState::Kind::MoveLocal:
            t->SetLocalPosition(Vector3::LerpUnclamped(s.from, s.to, e));
            break;
        case TweenState::Kind::Scale:
            t->SetLocalScale(Vector3::LerpUnclamped(s.from, s.to, e));
            break;
        case TweenState::Kind::Path:
            t->SetPosition(pathPoint(s.path, e));
            break;
        case TweenState::Kind::PathLocal:
            t->SetLocalPosition(pathPoint(s.path, e));
            break;
        case TweenState::Kind::Value:
            if (s.onValue) s.onValue(s.from.x + (s.to.x - s.from.x) * e);
            break;
    }
}
}  // namespace

TweenHandle TweenSystem::add(std::shared_ptr<TweenState> s) {
    tweens_.push_back(s);
    return TweenHandle(std::move(s));
}

TweenHandle TweenSystem::Move(Transform* t, Vector3 to, float duration) {
    auto s = std::make_shared<TweenState>();
    s->kind = TweenState::Kind::Move;
    s->target = t;
    s->to = to;
    s->duration = duration;
    return add(s);
}
// Queued as a Move and then retagged through tweens_.back(), which works because add appends and
// the kind is first read in Advance.
TweenHandle TweenSystem::MoveLocal(Transform* t, Vector3 to, float duration) {
    auto h = Move(t, to, duration);
    tweens_.back()->kind = TweenState::Kind::MoveLocal;
    return h;
}
TweenHandle TweenSystem::Scale(Transform* t, Vector3 to, float duration) {
    auto h = Move(t, to, duration);
    tweens_.back()->kind = TweenState::Kind::Scale;
    return h;
}
// The path kinds follow the point list and never read the end value given to Move. An empty path
// leaves the object at its starting point.
TweenHandle TweenSystem::MovePath(Transform* t, std::vector<Vector3> path, float duration, bool local) {
    auto h = Move(t, path.empty() ? Vector3{} : path.back(), duration);
    tweens_.back()->kind = local ? TweenState::Kind::PathLocal : TweenState::Kind::Path;
    tweens_.back()->path = std::move(path);
    return h;
}
TweenHandle TweenSystem::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    auto s = std::make_shared<TweenState>();
    s->kind = TweenState::Kind::Value;
    s->from = {from, 0, 0};
    s->to = {to, 0, 0};
    s->duration = duration;
    s->onValue = std::move(onValue);
    return add(s);
}

void TweenSystem::Kill(Transform* t) {
    for (auto& s : tweens_)
        if (s->target.get() == t) s->finished = true;
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& s) { return !s->finished; }));
}

void TweenSystem::Advance(float dt, float unscaledDt) {
    // Index loop: a completion callback may start new tweens.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // Own reference: a callback may grow or clear the list, and the state must outlive that.
        std::shared_ptr<TweenState> s = tweens_[i];
        if (s->finished) continue;
        Transform* t = s->target.get();
        if (s->kind != TweenState::Kind::Value && !t) {
            s->finished = true;
            continue;
        }
        float step = s->unscaled ? unscaledDt : dt;
        if (s->delay > 0) {
            s->delay -= step;
            if (s->delay > 0) continue;
            // Time left over from the delay goes into the motion: a delay of 0.1 with a step of
            // 0.25 starts the tween 0.15 in.
            step = -s->delay;
            s->delay = 0;
        }
        if (!s->started) {
            s->started = true;
            // The start is read on the first step after the delay, not at creation, so a move made
            // in between is taken into account.
            if (s->kind != TweenState::Kind::Value) s->from = current(*s, t);
            if (s->kind == TweenState::Kind::Path || s->kind == TweenState::Kind::PathLocal)
                s->path.insert(s->path.begin(), s->from);
        }
        s->elapsed += step;
        // A zero or negative duration finishes on its first step and avoids the division.
        float f = s->duration <= 0 ? 1.0f : Mathf::Clamp01(s->elapsed / s->duration);
        apply(*s, t, f >= 1.0f ? 1.0f : Evaluate(s->ease, f));
        if (f >= 1.0f) {
            s->finished = true;
            if (s->onComplete) {
                // Moved out before the call, so the callback can set a new one through its handle
                // without destroying the function that is running.
                auto cb = std::move(s->onComplete);
                s->onComplete = nullptr;
                cb();
            }
        }
    }
    // Removal waits until the loop is over so that its indices stay valid.
    std::erase_if(tweens_, [](auto& s) { return s->finished; });
}

TweenHandle Tween::Move(Transform* t, Vector3 to, float d) {
    return Engine::Current().tweens().Move(t, to, d);
}
TweenHandle Tween::MoveLocal(Transform* t, Vector3 to, float d) {
    return Engine::Current().tweens().MoveLocal(t, to, d);
}
TweenHandle Tween::Scale(Transform* t, Vector3 to, float d) {
    return Engine::Current().tweens().Scale(t, to, d);
}
TweenHandle Tween::MovePath(Transform* t, std::vector<Vector3> p, float d, bool local) {
    return Engine::Current().tweens().MovePath(t, std::move(p), d, local);
}
TweenHandle Tween::Value(float a, float b, float d, std::function<void(float)> f) {
    return Engine::Current().tweens().Value(a, b, d, std::move(f));
}
void Tween::Kill(Transform* t) {
    Engine::Current().tweens().Kill(t);
}

}  // namespace engine
