// The frame loop of the window: logic at a fixed 1/60 s step however fast the display refreshes,
// one draw per displayed frame (skipped when the picture did not change, and for the steps whose
// frame is not due while the scene is idle: Engine::SetIdle), and no work at all while the window
// is minimized or hidden. Optionally records frame-time figures.
#pragma once
#include <functional>

#include "engine/FrameStats.h"

namespace engine {
class Engine;
class SdlPlatform;
}  // namespace engine

struct WindowLoopOptions {
    long long frames = -1;                      // logic steps before the loop ends; -1 until the window closes
    std::function<void(engine::Engine&)> feed;  // drives the pointer before each step (a script, the bot)
    engine::FrameStats* stats = nullptr;
    double* firstFrameMs = nullptr;  // set to the process's age when the first picture is shown
};

void RunWindow(engine::Engine& engine, engine::SdlPlatform& sdl, const WindowLoopOptions& options);

// What the process has used so far: CPU seconds (user + system), its age in seconds and its peak
// resident memory.
engine::FrameStats::Process MeasureProcess();
