#include "app/WindowLoop.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/InputScript.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace {

// While hidden, wake now and then to see whether the run should end.
constexpr int kHiddenWaitMs = 250;

double Seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

}  // namespace

void RunWindow(engine::Engine& engine, engine::SdlPlatform& sdl, const WindowLoopOptions& options) {
    engine::FramePacer pacer;
    double last = sdl.Now();
    long long done = 0;
    bool shown = false;
    auto more = [&] { return !engine.quitRequested() && (options.frames < 0 || done < options.frames); };
    auto step = [&] {
        if (options.script) options.script->Feed(engine);
        engine.Step(static_cast<float>(pacer.step()));
        ++done;
    };
    while (more()) {
        if (!engine.applicationVisible()) {
            // Nobody looks: draw nothing and sleep until the window system has something to say.
            if (options.stats) options.stats->AddHiddenWait();
            if (sdl.WaitForEvents(kHiddenWaitMs)) step();
            pacer.Reset();
            last = sdl.Now();
            continue;
        }
        double now = sdl.Now();
        int steps = pacer.Advance(now - last);
        last = now;
        for (int i = 0; i < steps && more(); ++i) step();
        double logicEnd = sdl.Now();
        engine::SdlPlatform::PresentResult shownFrame = sdl.Present(engine.lastFrame());
        if (options.stats && steps > 0)
            options.stats->Add((logicEnd - now) * 1000, shownFrame.drawMs, shownFrame.presentMs, shownFrame.drawn);
        if (shownFrame.drawn && !shown) {
            shown = true;
            if (options.firstFrameMs) *options.firstFrameMs = MillisecondsSinceProcessStart();
        }
        // Without vsync, an unchanged frame or a hidden window nothing else holds the loop back;
        // sleep until the next step is due.
        if (!sdl.vsync() || !shownFrame.drawn || sdl.Now() - now < 0.001)
            std::this_thread::sleep_for(std::chrono::duration<double>(pacer.TimeUntilNextStep()));
    }
}

engine::FrameStats::Process MeasureProcess() {
    engine::FrameStats::Process p;
    rusage use{};
    if (getrusage(RUSAGE_SELF, &use) == 0) {
        p.cpuSeconds = Seconds(use.ru_utime) + Seconds(use.ru_stime);
        p.peakRssMb = double(use.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
    p.wallSeconds = MillisecondsSinceProcessStart() / 1000.0;
    return p;
}

double MillisecondsSinceProcessStart() {
    // Field 22 of /proc/self/stat: the start in clock ticks since boot. The command name (field 2)
    // may hold spaces, so count from its closing parenthesis.
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double sinceBoot = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    return (sinceBoot - double(startTicks) / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}
