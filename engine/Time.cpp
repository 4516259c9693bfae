/*
 * Answers time queries from the current engine's time state, looked up anew on every call, so an
 * engine must be current before these are used.
 */
#include "engine/Time.h"

#include "engine/Engine.h"

namespace engine {
static TimeState& ts() {
    return Engine::Current().time();
}
float Time::deltaTime() {
    return ts().deltaTime;
}
float Time::unscaledDeltaTime() {
    return ts().unscaledDeltaTime;
}
float Time::timeScale() {
    return ts().timeScale;
}
void Time::SetTimeScale(float s) {
    // Negative scales are held at 0: -0.5 is stored as 0.
    ts().timeScale = s < 0 ? 0 : s;
}
double Time::time() {
    return ts().time;
}
double Time::unscaledTime() {
    return ts().unscaledTime;
}
long long Time::frameCount() {
    return ts().frameCount;
}
float Time::fixedDeltaTime() {
    return ts().fixedDeltaTime;
}
int Time::targetFrameRate() {
    return ts().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    ts().targetFrameRate = fps;
}
}  // namespace engine
