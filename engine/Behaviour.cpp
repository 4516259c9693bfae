/*
 * Turns a behaviour's enabled flag, routines and delayed calls into requests to the current
 * Engine, passing this object along as their owner. Being active in the hierarchy decides whether
 * a change of the flag is acted on at once and whether a routine may start.
 */
#include "engine/Behaviour.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // On an inactive or destroyed object only the flag changes; no engine call follows from here.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !alive()) return;
    if (e) {
        Engine::Current().Awaken(this);
        Engine::Current().Enable(this);
    } else {
        Engine::Current().Disable(this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && alive() && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!alive() || !gameObject_ || !gameObject_->activeInHierarchy()) {
        Debug::LogWarning(std::string("routine not started: ") + (gameObject_ ? gameObject_->name() : "?") +
                          " is inactive or destroyed");
        return {};
    }
    return Engine::Current().scheduler().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    auto t = handle.task();
    // A handle whose task is gone, or belongs to another behaviour, is ignored.
    if (t && t->owner == this) Engine::Current().scheduler().Stop(t);
}

void Behaviour::StopAllRoutines() {
    if (Engine::HasCurrent()) Engine::Current().scheduler().StopAll(this);
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> call) {
    if (call) Engine::Current().AddInvoke(this, name, delay, std::move(call));
}

void Behaviour::CancelInvoke(const std::string& name) {
    Engine::Current().CancelInvoke(this, name);
}
bool Behaviour::IsInvoking(const std::string& name) const {
    return Engine::Current().IsInvoking(this, name);
}

std::string Behaviour::typeName() const {
    int status = 0;
    // Through *this, typeid gives the object's actual derived class, not Behaviour.
    const char* mangled = typeid(*this).name();
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    // __cxa_demangle allocates its result with malloc, so it is freed here after the copy; free
    // accepts the null of a failure.
    std::free(plain);
    return out;
}

}  // namespace engine
