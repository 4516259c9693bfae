// Tweens: move, local move, scale and path moves of a transform over a time, with an easing
// curve and a completion callback that runs once. A tween whose transform is gone just ends.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Transform;

enum class Ease { Linear, OutBack, InBack, OutSine, InSine, InOutSine, OutQuad, Default = OutQuad };

// The eased fraction at t in 0..1 (OutBack and InBack overshoot the 0..1 range).
float Evaluate(Ease ease, float t);

struct TweenState {
    enum class Kind { Move, MoveLocal, Scale, Path, PathLocal, Value } kind = Kind::Move;
    Ref<Transform> target;
    Vector3 from, to;
    std::vector<Vector3> path;
    float duration = 0, elapsed = 0, delay = 0;
    Ease ease = Ease::Default;
    bool unscaled = false;
    bool started = false;
    bool finished = false;
    std::function<void(float)> onValue;
    std::function<void()> onComplete;
};

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}
    TweenHandle& SetEase(Ease e);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& OnComplete(std::function<void()> fn);
    // Runs on real time, so it plays while the game is paused (time scale 0).
    TweenHandle& SetUnscaled(bool u = true);
    bool active() const { return state_ && !state_->finished; }
    void Kill();

private:
    std::shared_ptr<TweenState> state_;
};

class TweenSystem {
public:
    TweenHandle Move(Transform* t, Vector3 to, float duration);
    TweenHandle MoveLocal(Transform* t, Vector3 to, float duration);
    TweenHandle Scale(Transform* t, Vector3 to, float duration);
    // Through every point of the path (a smooth curve), starting from where the object is.
    TweenHandle MovePath(Transform* t, std::vector<Vector3> path, float duration, bool local = false);
    TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);
    // Ends every tween of the transform without calling completion callbacks.
    void Kill(Transform* t);
    void Advance(float dt, float unscaledDt);
    void Clear() { tweens_.clear(); }
    int ActiveCount() const;

private:
    TweenHandle add(std::shared_ptr<TweenState> s);
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

// Static access to the running engine's tweens.
struct Tween {
    static TweenHandle Move(Transform* t, Vector3 to, float duration);
    static TweenHandle MoveLocal(Transform* t, Vector3 to, float duration);
    static TweenHandle Scale(Transform* t, Vector3 to, float duration);
    static TweenHandle MovePath(Transform* t, std::vector<Vector3> path, float duration, bool local = false);
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);
    static void Kill(Transform* t);
};

}  // namespace engine
