// bubble-rescue: parses the command line, picks the window or the offscreen platform, registers
// the scenes and runs the frame loop.
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameReport.h"
#include "app/InputScript.h"
#include "app/LeakReports.h"
#include "app/WindowLoop.h"
#include "content/GameScene.h"
#include "content/GameSceneAudio.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Storage.h"
#include "engine/platform/File.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/scenes/AdSettings.h"
#include "game/scenes/LevelSelectController.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/FramePacer.h"
#endif

namespace fs = std::filesystem;

namespace {

// Where the picture of a run without a display goes when no --screenshot was given: beside the
// program (the build folder), or /tmp when that is not writable.
std::string DefaultScreenshotPath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        auto perms = fs::status(dir, ec).permissions();
        if (!ec && (perms & fs::perms::owner_write) != fs::perms::none)
            return (dir / "no-display-screenshot.png").string();
    }
    return "/tmp/bubble-rescue-screenshot.png";
}

#ifdef __EMSCRIPTEN__
// The page: the browser calls WebFrame once per displayed frame, and the same pacer keeps logic at
// 1/60 s per step. The page reads the figures below through the exported functions.
struct WebLoop {
    engine::Engine* engine = nullptr;
    engine::SdlPlatform* sdl = nullptr;
    engine::FramePacer pacer;
    double last = 0;
    double scriptMs = 0;  // mean milliseconds of script per displayed frame, over the last ~second
    bool drawn = false;
};
WebLoop* webLoop = nullptr;

void WebFrame(void* arg) {
    WebLoop& loop = *static_cast<WebLoop*>(arg);
    double start = emscripten_get_now();
    double now = loop.sdl->Now();
    int steps = loop.pacer.Advance(now - loop.last);
    loop.last = now;
    for (int i = 0; i < steps; ++i) loop.engine->Step(static_cast<float>(loop.pacer.step()));
    loop.sdl->Present(loop.engine->lastFrame());
    loop.scriptMs += (emscripten_get_now() - start - loop.scriptMs) / 60;
    if (!loop.drawn) {
        loop.drawn = true;
        EM_ASM(Module.firstFrameDrawn && Module.firstFrameDrawn(););
    }
}

// Never returns: the browser owns the loop from here, and main's locals stay where they are.
void RunWeb(engine::Engine& engine, engine::SdlPlatform& sdl) {
    webLoop = new WebLoop;
    webLoop->engine = &engine;
    webLoop->sdl = &sdl;
    webLoop->last = sdl.Now();
    emscripten_set_main_loop_arg(WebFrame, webLoop, 0, true);
}
#endif

void RunHeadless(engine::Engine& engine, long long frames, InputScript* script) {
    for (long long i = 0; i < frames && !engine.quitRequested(); ++i) {
        if (script) script->Feed(engine);
        engine.Step();
    }
}

// Writes text whole or not at all (what the file is, for the log line).
bool WriteWhole(const std::string& path, const std::string& text, const std::string& what) {
    std::string fault = engine::platform::ReplaceFile(path, text);
    if (fault.empty()) return true;
    engine::Debug::LogError(path + ": cannot write the " + what + " (" + fault + ")");
    return false;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// What --report would write, for the page (and its browser test) to read at any moment.
extern "C" EMSCRIPTEN_KEEPALIVE const char* BubbleRescueReport() {
    static std::string json;
    json = CollectGameReport().ToJson();
    return json.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE double BubbleRescueScriptMsPerFrame() {
    return webLoop ? webLoop->scriptMs : 0;
}
#endif

int main(int argc, char** argv) {
    CommandLine cl;
    std::string error;
    if (!cl.Parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::fprintf(stderr, "bubble-rescue: %s\n%s", error.c_str(), CommandLine::Usage().c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    InputScript script;
    if (!cl.input.empty() && !script.Load(cl.input, error)) {
        std::fprintf(stderr, "bubble-rescue: %s\n", error.c_str());
        return 2;
    }
    // A mode or a level on its own means: start the game scene.
    std::string sceneName = !cl.scene.empty()               ? cl.scene
                            : (cl.level > 0 || cl.endless) ? std::string(GameScene::NAME)
                                                           : FirstSceneName();
    {
        engine::SceneManager known;
        RegisterScenes(known);
        if (!known.Has(sceneName)) {
            std::fprintf(stderr, "bubble-rescue: --scene: no scene named '%s'\n%s", sceneName.c_str(),
                         CommandLine::Usage().c_str());
            return 2;
        }
    }
    if (cl.quiet) engine::Debug::SetQuiet(true);

    engine::SdlOptions options;
    options.width = cl.width;
    options.height = cl.height;
    options.renderer = engine::RendererChoiceFromEnvironment();
    if (!cl.renderer.empty()) engine::ParseRendererChoice(cl.renderer, options.renderer);
    std::unique_ptr<engine::SdlPlatform> platform;
    bool headless = cl.headless;
    long long frames = cl.frames;
    std::string screenshot = cl.screenshot;
    bool announceScreenshot = false;
    if (!headless) {
        std::string why;
        platform = engine::SdlPlatform::OpenWindow(options, &why);
        if (!platform) {
            headless = true;
            if (frames < 0) frames = CommandLine::kDefaultHeadlessFrames;
            if (screenshot.empty()) screenshot = DefaultScreenshotPath();
            announceScreenshot = true;
            std::printf("bubble-rescue: %s; running headless for %lld frames instead\n", why.c_str(), frames);
            std::fflush(stdout);
        }
    }
#ifndef __EMSCRIPTEN__
    // The first frame does not wait for the synthesized sounds: the player takes them when done.
    // (The page has no worker threads: there the game scene makes them when it first needs them.)
    if (platform) GameSceneAudio::SynthesizeInBackground();
#endif
    if (!platform) {
        options.openAddresses = false;
        platform = engine::SdlPlatform::Offscreen(options);
    }
    if (headless && frames < 0) frames = CommandLine::kDefaultHeadlessFrames;
    engine::SdlPlatform& sdl = *platform;

    // The data folder is chosen before anything can read or write it (the platform set its default).
    if (!cl.dataDir.empty()) engine::Storage::SetPersistentDataPath(cl.dataDir);
    engine::Storage::LockDataFolder();
    engine::Engine engine(std::move(platform));
    if (cl.seed) engine::Random::InitState(*cl.seed);
    if (!cl.levels.empty()) GlobalData::SetLevelFolder(cl.levels);
    if (cl.ads == "on") AdSettings::runOverride = AdSettings::Mode::On;
    if (cl.ads == "off") AdSettings::runOverride = AdSettings::Mode::Off;
    if (cl.ads == "fail") AdSettings::runOverride = AdSettings::Mode::Fail;
    if (cl.endless) {
        GlobalData::gameMode = ENDLESS_MODE;
        GlobalData::SetCurrentLevel(1);
    } else if (cl.level > 0) {
        // As if the level had been chosen on the map: the map shows the icon there afterwards.
        GlobalData::gameMode = PUZZLE_MODE;
        GlobalData::SetCurrentLevel(cl.level);
        LevelSelectController::LastVisit = cl.level;
    }
    RegisterScenes(engine.scenes());
    engine.scenes().LoadNow(sceneName);
#ifdef __GLIBC__
    // From here on pictures (scaled sprite copies, texts) come and go by the hundred kilobytes:
    // with a fixed threshold each lives in a mapping of its own and goes back to the system when
    // freed, instead of growing the heap for good. (Set only now: the start-up's own big
    // temporaries are quicker reused from the heap.)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif

    InputScript* feed = cl.input.empty() ? nullptr : &script;
    engine::FrameStats stats;
    double firstFrameMs = -1;
#ifdef __EMSCRIPTEN__
    if (!headless) RunWeb(engine, sdl);
#endif
    if (headless)
        RunHeadless(engine, frames, feed);
    else
        RunWindow(engine, sdl, {frames, feed, &stats, &firstFrameMs});

    int status = 0;
    if (!cl.report.empty() && !WriteWhole(cl.report, CollectGameReport().ToJson() + "\n", "report")) status = 1;
    if (!cl.frameStats.empty()) {
        engine::FrameStats::Process process = MeasureProcess();
        process.firstFrameMs = firstFrameMs;
        process.renderer = headless ? "offscreen" : sdl.rendererKind();
        if (!WriteWhole(cl.frameStats, stats.ToJson(process), "frame figures")) status = 1;
    }
    if (!screenshot.empty()) {
        if (sdl.SaveScreenshot(engine.lastFrame(), screenshot)) {
            if (announceScreenshot) std::printf("bubble-rescue: screenshot written to %s\n", screenshot.c_str());
        } else {
            status = 1;
        }
    }
    KeepLibrariesLoadedForLeakReports();
    return status;
}
