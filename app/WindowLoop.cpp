#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/RunEnd.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/Render.h"
#include "engine/platform/Process.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace {

// While hidden, wake now and then to see whether the run should end.
constexpr int kHiddenWaitMs = 250;

// Pictures not yet painted are painted in a frame's spare time, so that none is painted whole in
// the frame that first shows it: at most this long a frame, and only while the frame's own work
// leaves this much of the step untouched.
constexpr double kPaintAheadSeconds = 0.006;
constexpr double kPaintAheadMargin = 0.004;

}  // namespace

void RunWindow(engine::Engine& engine, engine::SdlPlatform& sdl, const WindowLoopOptions& options) {
    engine::FramePacer pacer;
    double last = sdl.Now();
    long long done = 0;
    bool shown = false;
    {
        // What the scene shows first (the backdrop's copy at the window's size, the texts) is made
        // now, before anything is on screen, instead of in the first frame.
        engine::RenderFrame upcoming;
        engine.BuildFrame(upcoming);
        sdl.Prepare(upcoming);
    }
    auto more = [&] {
        return !engine.quitRequested() && !QuitSignalled() && (options.frames < 0 || done < options.frames);
    };
    using Picture = engine::Engine::Picture;
    auto step = [&](Picture picture) {
        if (options.feed) options.feed(engine);
        engine.Step(static_cast<float>(pacer.step()), picture);
        ++done;
    };
    while (more()) {
        if (!engine.applicationVisible()) {
            // Nobody looks: draw nothing and sleep until the window system has something to say.
            if (options.stats) options.stats->AddHiddenWait();
            if (sdl.WaitForEvents(kHiddenWaitMs)) step(Picture::AsDue);
            pacer.Reset();
            last = sdl.Now();
            continue;
        }
        double now = sdl.Now();
        int steps = pacer.Advance(now - last);
        last = now;
        // Only the last step's picture can be seen; the run's very last is kept (a screenshot).
        for (int i = 0; i < steps && more(); ++i) {
            const bool lastOfRun = options.frames >= 0 && done + 1 >= options.frames;
            step(lastOfRun ? Picture::Always : i + 1 == steps ? Picture::AsDue : Picture::Never);
        }
        double logicEnd = sdl.Now();
        engine::SdlPlatform::PresentResult shownFrame = sdl.Present(engine.lastFrame());
        // The whole pass counts, the present too: the software renderer says it has vsync but does
        // not wait for it, so the present's time cannot be told from a wait (where it is one, a
        // pass that waited paints nothing ahead, and its pictures are painted when first shown).
        const double work = logicEnd - now + (shownFrame.drawMs + shownFrame.presentMs) / 1000;
        const double paintBudget = std::min(kPaintAheadSeconds, pacer.step() - work - kPaintAheadMargin);
        double paintSeconds = 0;
        if (steps > 0 && paintBudget > 0) {
            const double paintStart = sdl.Now();
            engine::Textures::PaintAhead(paintBudget);
            paintSeconds = sdl.Now() - paintStart;
        }
        if (options.stats && steps > 0)
            options.stats->Add((logicEnd - now) * 1000, shownFrame.drawMs, shownFrame.presentMs, shownFrame.drawn,
                               paintSeconds * 1000);
        if (shownFrame.drawn && !shown) {
            shown = true;
            if (options.firstFrameMs) *options.firstFrameMs = engine::platform::MillisecondsSinceProcessStart();
        }
        // Without vsync, an unchanged frame or a hidden window nothing else holds the loop back;
        // sleep until the next step whose frame is due. While the scene is idle that is not every
        // step: the steps between are run together with it, as they would be after a stall.
        if (!sdl.vsync() || !shownFrame.drawn || sdl.Now() - now < 0.001) {
            const double untilDrawn = pacer.TimeUntilNextStep() + (engine.StepsUntilDrawDue() - 1) * pacer.step();
            std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, untilDrawn - paintSeconds)));
        }
    }
}

engine::FrameStats::Process MeasureProcess() {
    engine::FrameStats::Process p;
    engine::platform::ProcessUsage use = engine::platform::ReadProcessUsage();
    p.cpuSeconds = use.cpuSeconds;
    p.peakRssMb = use.peakRssMb;
    p.wallSeconds = engine::platform::MillisecondsSinceProcessStart() / 1000.0;
    return p;
}
