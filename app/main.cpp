// bubble-rescue: parses the command line, picks the window or the offscreen platform, registers
// the scenes and runs the frame loop.
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AutoplayGame.h"
#include "app/CommandLine.h"
#include "app/GameIdentity.h"
#include "app/GameReport.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/LeakReports.h"
#include "app/RunEnd.h"
#include "app/WindowLoop.h"
#include "app/WindowSettings.h"
#include "content/GameIcon.h"
#include "content/GameScene.h"
#include "content/GameSceneAudio.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Storage.h"
#include "engine/platform/File.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/scenes/AdSettings.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/SceneNames.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/FramePacer.h"
#endif

namespace fs = std::filesystem;

namespace {

// The folder for the picture of a run without a display when no --screenshot was given: the build
// folder when the program runs from one this user may write to, else a folder of the game's own in
// the user's cache. Empty (after a log line) when there is neither.
std::string DefaultScreenshotFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        // An installed program's folder is no place for pictures, even for a user who may write there.
        if (fs::exists(dir / "CMakeCache.txt", ec) && engine::platform::MayWriteIn(dir.string())) return dir.string();
    }
    fs::path cache;
    // Relative values are to be ignored, as the desktop's base-directory rules say.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        cache = fs::path(home) / ".cache";
    if (cache.empty()) {
        engine::Debug::LogError("no screenshot: neither XDG_CACHE_HOME nor HOME names a cache folder");
        return {};
    }
    fs::path dir = cache / "bubble-rescue";
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec) || !engine::platform::MayWriteIn(dir.string())) {
        engine::Debug::LogError(dir.string() + ": no screenshot: cannot write to the folder" +
                                (ec ? " (" + ec.message() + ")" : std::string()));
        return {};
    }
    return dir.string();
}

// What drives the pointer before each frame (an input script or the bot), and when to stop early.
using Feed = std::function<void(engine::Engine&)>;
using Done = std::function<bool(long long frame)>;

#ifdef __EMSCRIPTEN__
// The page: the browser calls WebFrame once per displayed frame, and the same pacer keeps logic at
// 1/60 s per step. The page reads the figures below through the exported functions.
struct WebLoop {
    engine::Engine* engine = nullptr;
    engine::SdlPlatform* sdl = nullptr;
    engine::FramePacer pacer;
    double last = 0;
    Feed feed;            // the bot's pointer, if it plays
    double scriptMs = 0;  // mean milliseconds of script per displayed frame, over the last ~second
    bool drawn = false;
    bool quitTold = false;  // the page was told once that the game quit (it leaves the page)
};
WebLoop* webLoop = nullptr;

void WebFrame(void* arg) {
    WebLoop& loop = *static_cast<WebLoop*>(arg);
    double start = emscripten_get_now();
    double now = loop.sdl->Now();
    int steps = loop.pacer.Advance(now - loop.last);
    loop.last = now;
    for (int i = 0; i < steps; ++i) {
        if (loop.feed) loop.feed(*loop.engine);
        loop.engine->Step(static_cast<float>(loop.pacer.step()));
    }
    loop.sdl->Present(loop.engine->lastFrame());
    loop.scriptMs += (emscripten_get_now() - start - loop.scriptMs) / 60;
    if (!loop.drawn) {
        loop.drawn = true;
        EM_ASM(Module.firstFrameDrawn && Module.firstFrameDrawn(););
    }
    // A page cannot close itself: the game quitting (back on the title screen) goes back in the
    // browser's history instead, the way a phone's back leaves an app.
    if (loop.engine->quitRequested() && !loop.quitTold) {
        loop.quitTold = true;
        EM_ASM(Module.gameQuit && Module.gameQuit(););
    }
}

// Never returns: the browser owns the loop from here, and main's locals stay where they are.
void RunWeb(engine::Engine& engine, engine::SdlPlatform& sdl, const Feed& feed) {
    webLoop = new WebLoop;
    webLoop->engine = &engine;
    webLoop->sdl = &sdl;
    webLoop->feed = feed;
    webLoop->last = sdl.Now();
    emscripten_set_main_loop_arg(WebFrame, webLoop, 0, true);
}
#endif

void RunHeadless(engine::Engine& engine, long long frames, const Feed& feed, const Done& done) {
    for (long long i = 0; i < frames && !engine.quitRequested() && !QuitSignalled(); ++i) {
        if (feed) feed(engine);
        // The last step's frame is the run's screenshot, idle or not. (A run that ends on `done`
        // ends a finished game, and no finished game stands idle.)
        engine.Step(engine::Engine::kFixedStep,
                    i + 1 == frames ? engine::Engine::Picture::Always : engine::Engine::Picture::AsDue);
        if (done && done(i + 1)) break;
    }
}

// A scratch data folder for the bot's games, so that its wins never mix with a person's progress.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string p = (fs::temp_directory_path() / "bubble-rescue-bot-XXXXXX").string();
        if (mkdtemp(p.data())) path = p;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The run's length (`frames`, or -1 while it runs) makes the replay end where the run ended, on the
// same report; the game's first scene, level, mode, seed, levels and adverts make it start alike.
std::string RecordingHeader(const CommandLine& cl, const std::string& sceneName, int level, bool scratch,
                            long long frames) {
    std::string replay = "--input FILE";
    if (cl.seed) replay += " --seed " + std::to_string(*cl.seed);
    const bool gameScene = sceneName == GameScene::NAME;
    if (!gameScene || !cl.scene.empty()) replay += " --scene " + sceneName;
    if (cl.endless)
        replay += " --mode endless";
    else if (gameScene || cl.level > 0)
        replay += " --level " + std::to_string(level);
    if (!cl.levels.empty()) replay += " --levels " + cl.levels;
    if (!cl.ads.empty()) replay += " --ads " + cl.ads;
    if (frames >= 0) replay += " --frames " + std::to_string(frames);
    // The progress and the settings play their part (coins decide the out-of-shots offer).
    std::string folder = scratch ? "# on a new, empty data folder (--data-dir), as the bot's scratch folder was.\n"
                                 : "# on a data folder (--data-dir) holding what this run's held when it began.\n";
    std::string header = "# Input recorded by bubble-rescue";
    if (!cl.autoplay.empty()) header += " (the " + cl.autoplay + " bot playing)";
    return header + ".\n# Replay with: bubble-rescue " + replay + "\n" + folder;
}

int NewestOpenLevel() {
    for (int level = GlobalData::LEVEL_COUNT; level > 1; --level)
        if (ProgressStore::ReadBool(ProgressStore::LevelUnlockedKey(level), false)) return level;
    return 1;
}

// Writes an output where the command line said: into a device or a pipe as it comes, a file whole
// or not at all (what the file is, for the log line).
bool WriteWhole(const std::string& path, const std::string& text, const std::string& what) {
    std::string fault = engine::platform::WriteOutput(path, text);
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
// The page says here what became of the browser's copy of the data folder (app/web/pre.js numbers
// them): 0 it is kept, 1 the browser keeps nothing for the page, 2 its storage is full, 3 it fails.
extern "C" EMSCRIPTEN_KEEPALIVE void BubbleRescueStorageFault(int fault) {
    static const char* const reasons[] = {"", "the browser keeps no data for this page",
                                          "the browser's storage is full", "the browser's storage fails"};
    engine::Storage::ReportKeepingFault(reasons[fault >= 0 && fault < 4 ? fault : 3]);
}
#endif

int main(int argc, char** argv) {
    engine::SetAppIdentity(GameIdentity());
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
    std::string sceneName = !cl.scene.empty()              ? cl.scene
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
    if (cl.noHelpCards) GlobalData::helpCards = false;
    // Before any window: a hang-up, a terminate or an interrupt ends the run as closing the window
    // does, with the coins paid, the report written and the bot's scratch folder gone.
    CatchQuitSignals();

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
    bool screenshotOfOurOwn = false;  // the name is the game's, not the command line's
    std::string autoplayWho = cl.autoplay;
    // The data folder is chosen before anything can read or write it: the window's size is in its
    // settings. The bot's games go to a scratch folder of their own.
    std::unique_ptr<ScratchDir> scratch;
    // An empty variable names no folder, as the engine's storage reads it.
    auto dataDirFromEnvironment = [] {
        const char* env = std::getenv(engine::CurrentAppIdentity().dataDirVariable.c_str());
        return env && *env;
    };
    auto scratchForTheBot = [&] {
        if (!cl.dataDir.empty() || autoplayWho.empty() || dataDirFromEnvironment() || scratch) return;
        scratch = std::make_unique<ScratchDir>();
        if (!scratch->path.empty()) engine::Storage::SetPersistentDataPath(scratch->path);
    };
    if (!cl.dataDir.empty()) engine::Storage::SetPersistentDataPath(cl.dataDir);
    scratchForTheBot();
    // A coin's commit must not hold its frame while the disk syncs: the store writes behind it.
    ProgressStore::SetBackgroundWrites(true);
    if (!headless) {
#ifndef __EMSCRIPTEN__
        // The page's canvas is laid out by the page; a desktop window fits the display unless the
        // command line gives its size.
        engine::SdlPlatform::UsePreferenceFolder();
        const WindowChoice choice = WindowSettings::Read();
        options.fitToDisplay = !cl.windowSizeGiven;
        options.playerWidth = choice.width;
        options.playerHeight = choice.height;
        options.fullscreen = choice.fullscreen && !cl.windowSizeGiven;
        options.icon = GameIcon::Picture();
#endif
        std::string why;
        platform = engine::SdlPlatform::OpenWindow(options, &why);
        if (!platform) {
            headless = true;
            if (screenshot.empty()) {
                if (std::string folder = DefaultScreenshotFolder(); !folder.empty())
                    screenshot = (fs::path(folder) / "no-display-screenshot.png").string();
                screenshotOfOurOwn = true;
            }
            announceScreenshot = true;
            // Nobody can play without a display: the bot shows what the level is like.
            if (cl.input.empty() && autoplayWho.empty() && cl.scene.empty()) autoplayWho = "strong";
            if (!autoplayWho.empty() && frames < 0)
                std::printf("bubble-rescue: %s; the %s bot plays headless instead\n", why.c_str(), autoplayWho.c_str());
            else
                std::printf("bubble-rescue: %s; running headless for %lld frames instead\n", why.c_str(),
                            frames < 0 ? CommandLine::kDefaultHeadlessFrames : frames);
            std::fflush(stdout);
        }
    }
    // The bot plays the game scene unless another scene was asked for.
    if (!autoplayWho.empty() && cl.scene.empty()) sceneName = GameScene::NAME;
#ifndef __EMSCRIPTEN__
    // The first frame does not wait for the synthesized sounds: the player takes them when done.
    // (The page has no worker threads: there the game scene makes them when it first needs them.)
    if (platform) GameSceneAudio::SynthesizeInBackground();
#endif
    if (!platform) {
        options.openAddresses = false;
        platform = engine::SdlPlatform::Offscreen(options);
    }
    // Headless, the bot plays to the result unless a frame count was given.
    const bool playToEnd = headless && !autoplayWho.empty() && frames < 0;
    if (playToEnd) frames = LevelRun{}.frameLimit;
    if (headless && frames < 0) frames = CommandLine::kDefaultHeadlessFrames;
    engine::SdlPlatform& sdl = *platform;

    scratchForTheBot();  // the bot may have taken over for want of a display
    engine::Storage::LockDataFolder();
#ifdef __EMSCRIPTEN__
    // Said before main() ran, while the page read its store; later changes come by the call above.
    BubbleRescueStorageFault(EM_ASM_INT({ return Module.storageFault ? Module.storageFault() : 0; }));
#endif
    engine::Engine engine(std::move(platform));
    if (cl.seed) engine::Random::InitState(*cl.seed);
    if (!cl.levels.empty()) GlobalData::SetLevelFolder(cl.levels);
    if (cl.ads == "on") AdSettings::runOverride = AdSettings::Mode::On;
    if (cl.ads == "off") AdSettings::runOverride = AdSettings::Mode::Off;
    if (cl.ads == "fail") AdSettings::runOverride = AdSettings::Mode::Fail;
    if (cl.endless) {
        GlobalData::gameMode = ENDLESS_MODE;
        GlobalData::SetCurrentLevel(1);
    } else if (cl.level > 0 || (!autoplayWho.empty() && sceneName == GameScene::NAME)) {
        // As if the level had been chosen on the map: the map shows the icon there afterwards. The
        // bot without a level takes the newest open one.
        const int level = cl.level > 0 ? cl.level : NewestOpenLevel();
        GlobalData::gameMode = PUZZLE_MODE;
        GlobalData::SetCurrentLevel(level);
        LevelSelectController::LastVisit = level;
    }
    if (sceneName == GameScene::NAME && GlobalData::gameMode == PUZZLE_MODE) {
        // A level whose file is missing or broken has no board: rather than an empty game that never
        // ends, the map is shown, where the level stands locked (the catalogue's log line above
        // says what is wrong with the file). The bot playing to a result has nothing to play: that
        // is an error.
        GlobalData::LoadLevelData();
        const int level = GlobalData::GetCurrentLevel();
        if (!LevelSelectController::LevelPlayable(level)) {
            std::fprintf(stderr, "bubble-rescue: level %d cannot be played: its file %s is missing or broken%s\n",
                         level, engine::Resources::PathFor(MapData::ResourceName(level)).c_str(),
                         playToEnd ? "" : "; the map is shown instead");
            if (playToEnd) return 1;
            sceneName = SceneNames::LEVEL_SELECT;
        }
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

    InputRecorder recorder;
    const int firstLevel = GlobalData::GetCurrentLevel();  // the bot goes on from level to level
    if (!cl.record.empty()) {
        if (!recorder.Open(cl.record, RecordingHeader(cl, sceneName, firstLevel, bool(scratch), -1), error)) {
            std::fprintf(stderr, "bubble-rescue: %s\n", error.c_str());
            return 2;
        }
        recorder.Attach(engine);
    }

    std::unique_ptr<autoplay::AutoplayBot> bot;
    if (!autoplayWho.empty()) {
        bot = std::make_unique<autoplay::AutoplayBot>(*autoplay::ParseStrength(autoplayWho), cl.seed.value_or(0));
        // In the window (and headless for a given number of frames) the bot goes on from level to
        // level, like an attract mode.
        bot->SetPlaysOn(!playToEnd);
    }
    Feed feed;
    if (bot)
        feed = [&bot](engine::Engine& e) { bot->Feed(e); };
    else if (!cl.input.empty())
        feed = [&script](engine::Engine& e) { script.Feed(e); };
    EndWatch watch(/*linger=*/150);
    Done done;
    if (playToEnd) done = [&watch](long long frame) { return watch.Update(frame); };

    engine::FrameStats stats;
    double firstFrameMs = -1;
#ifdef __EMSCRIPTEN__
    if (!headless) RunWeb(engine, sdl, feed);
#endif
    if (headless)
        RunHeadless(engine, frames, feed, done);
    else
        RunWindow(engine, sdl, {frames, feed, &stats, &firstFrameMs});
    FinishPlay();
#ifndef __EMSCRIPTEN__
    if (!headless)
        WindowSettings::Keep(sdl.windowedWidth(), sdl.windowedHeight(), sdl.openedWidth(), sdl.openedHeight(),
                             options.fullscreen, sdl.fullscreen());
#endif
    if (!recorder.Close(cl.record.empty()
                            ? std::string()
                            : RecordingHeader(cl, sceneName, firstLevel, bool(scratch), engine.time().frameCount)))
        return 1;
    if (playToEnd) {
        const GameOutcome& o = watch.outcome();
        // The endless mode's stages have no stars and no budget of shots.
        std::printf("bubble-rescue: %s %d, %s bot: %s", cl.endless ? "endless stage" : "level", o.level,
                    autoplayWho.c_str(), ResultName(o.result));
        if (o.result == GameOutcome::Result::Won && !cl.endless)
            std::printf(" with %d star%s", o.stars, o.stars == 1 ? "" : "s");
        if (cl.endless)
            std::printf(", score %d, %d shots, %lld frames\n", o.score, bot->shotsFired(), o.frames);
        else
            std::printf(", score %d, %d of %d shots, %lld frames\n", o.score, bot->shotsFired(), o.budget, o.frames);
        std::fflush(stdout);
    }

    int status = 0;
    if (!cl.report.empty() && !WriteWhole(cl.report, CollectGameReport().ToJson() + "\n", "report")) status = 1;
    if (!cl.frameStats.empty()) {
        engine::FrameStats::Process process = MeasureProcess();
        process.firstFrameMs = firstFrameMs;
        process.renderer = headless ? "offscreen" : sdl.rendererKind();
        if (!WriteWhole(cl.frameStats, stats.ToJson(process), "frame figures")) status = 1;
    }
    if (screenshotOfOurOwn && !screenshot.empty()) {
        // A name the game chose is replaced, never written through: a link or a pipe planted under
        // it is swapped for the picture and leads nowhere else.
        std::string png;
        if (!sdl.ScreenshotPng(engine.lastFrame(), png)) {
            status = 1;
        } else if (std::string fault = engine::platform::ReplaceFile(screenshot, png); !fault.empty()) {
            engine::Debug::LogError(screenshot + ": cannot write the screenshot (" + fault + ")");
            status = 1;
        } else {
            std::printf("bubble-rescue: screenshot written to %s\n", screenshot.c_str());
        }
    } else if (!screenshot.empty()) {
        if (sdl.SaveScreenshot(engine.lastFrame(), screenshot)) {
            if (announceScreenshot) std::printf("bubble-rescue: screenshot written to %s\n", screenshot.c_str());
        } else {
            status = 1;
        }
    }
    // The last commit is on the disk before the run ends (and before a scratch folder goes).
    ProgressStore::FinishWrites();
    KeepLibrariesLoadedForLeakReports();
    return status;
}
