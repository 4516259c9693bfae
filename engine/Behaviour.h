// Behaviour: a component with frame callbacks, timed routines and delayed calls by name.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    // A pooled object's two hooks: OnSpawn each time the pool hands it out (placed and active),
    // OnDespawn as it goes back (still active). What a reused object must not carry over is reset
    // in OnDespawn, in one place, whoever despawns it.
    virtual void OnSpawn() {}
    virtual void OnDespawn() {}
    // The application stopped (true) or went on (false) being seen: its window was minimized or
    // hidden, or came back. Called before the frame's Update, on active behaviours that started.
    virtual void OnApplicationPause(bool /*paused*/) {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    // Lower values update first. Set it before the behaviour's first frame.
    int executionOrder() const { return executionOrder_; }
    void SetExecutionOrder(int order) { executionOrder_ = order; }

    // Runs the routine at once up to its first wait; it belongs to this behaviour.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    // Ends exactly the routines this behaviour started.
    void StopAllRoutines();

    // Runs call after delay seconds of game time, unless this behaviour is destroyed first. The
    // name is the call's handle for CancelInvoke and IsInvoking, and names it in an error's log line.
    void Invoke(const std::string& name, float delay, std::function<void()> call);
    void CancelInvoke(const std::string& name = "");
    bool IsInvoking(const std::string& name = "") const;

    std::string typeName() const;

    // Whether the class has its own Update / LateUpdate (found when the behaviour is added).
    void SetFrameCallbacks(bool update, bool lateUpdate) {
        hasUpdate_ = update;
        hasLateUpdate_ = lateUpdate;
    }

private:
    friend class Engine;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    int executionOrder_ = 0;
    bool hasUpdate_ = true;
    bool hasLateUpdate_ = true;
    long long sequence_ = 0;
};

}  // namespace engine
