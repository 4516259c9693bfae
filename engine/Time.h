// Time of the running engine: frame time, time scale, game clock and frame count.
#pragma once

namespace engine {

struct Time {
    static float deltaTime();  // scaled seconds of this frame
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float s);
    static double time();  // scaled game clock
    static double unscaledTime();
    static long long frameCount();
    static float fixedDeltaTime();  // physics step
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
