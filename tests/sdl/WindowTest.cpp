// The real window under Xvfb: which renderer draws it, frames that are not shown again, the
// standstill while it is hidden, and full screen where no window manager runs. Each test runs in
// a child of this program on an Xvfb display of its own, so it never touches a desktop.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "ScratchFolder.h"
#include "SdlTestSupport.h"
#include "app/GameIdentity.h"
#include "app/LeakReports.h"
#include "app/WindowLoop.h"
#include "content/GameIcon.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlX11.h"
#include "scenes/OffscreenGameScene.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs a shell command and gives what it printed; its exit status goes to status.
std::string RunShell(const std::string& cmd, int& status) {
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    status = pclose(pipe);
    return out;
}

// Sets the window's frame as a window manager says it once it has framed the window (left, right,
// top, bottom), and gives the game a few event pumps to hear of it.
void SayFrameExtents(Display* d, Window w, SdlPlatform& p, long (&extents)[4]) {
    XChangeProperty(d, w, XInternAtom(d, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(extents), 4);
    XFlush(d);
    for (int i = 0; i < 30; ++i) {
        SDL_Delay(10);
        InputEvents ignored;
        p.PollEvents(ignored);
    }
}

constexpr const char* kChildMark = "BR_WINDOW_TEST_CHILD";

// In the parent: runs this very test again under xvfb-run and reports its outcome; returns false.
// In the child: returns true, and the test goes on in the window.
bool InOwnDisplay(bool& skipped, const char* screen = "1280x1024x24") {
    if (std::getenv(kChildMark)) return true;
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        ADD_FAILURE() << "Xvfb is not installed (scripts/setup installs it)";
        return false;
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string self = fs::read_symlink("/proc/self/exe").string();
    // Xvfb picks a free display itself and names it on a pipe (xvfb-run -a can race with
    // another run starting at the same moment and join its display). Without -noreset it would
    // restart when a test closes its last window and refuse the next one for a moment.
    std::string cmd = "env -u SDL_VIDEODRIVER -u " + GameIdentity().rendererVariable + " " + kChildMark +
                      "=1 SDL_AUDIODRIVER=dummy sh -c '"
                      "f=$(mktemp); Xvfb -displayfd 3 -screen 0 " +
                      screen +
                      " -nolisten tcp -noreset 3>\"$f\" >/dev/null 2>&1 & "
                      "x=$!; for i in $(seq 200); do [ -s \"$f\" ] && break; sleep 0.05; done; "
                      "DISPLAY=:$(head -n1 \"$f\") \"$@\"; s=$?; kill $x; wait $x; rm -f \"$f\"; exit $s' sh " +
                      self + " --gtest_filter=" + info->test_suite_name() + "." + info->name() + " 2>&1";
    int status = 0;
    std::string out = RunShell(cmd, status);
    skipped = out.find("[  SKIPPED ]") != std::string::npos;
    EXPECT_EQ(status, 0) << out;
    return false;
}

#define RUN_IN_OWN_DISPLAY(...)                                   \
    do {                                                          \
        bool skipped = false;                                     \
        if (!InOwnDisplay(skipped __VA_OPT__(, ) __VA_ARGS__)) {  \
            if (skipped) GTEST_SKIP() << "skipped in the window"; \
            return;                                               \
        }                                                         \
    } while (0)

// The game's window, titled as the program titles it.
std::unique_ptr<SdlPlatform> OpenTestWindow(RendererChoice choice, SdlOptions options = {}) {
    engine::SetAppIdentity(GameIdentity());
    options.renderer = choice;
    options.audio = false;
    std::string why;
    auto p = SdlPlatform::OpenWindow(options, &why);
    // The OpenGL driver SDL loaded for the window leaks a little of its own; in sanitizer builds
    // it stays mapped so that the leak report can name it.
    KeepLibrariesLoadedForLeakReports();
    EXPECT_TRUE(p) << why;
    if (p) {
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << "the window is on the test's own X display";
    }
    return p;
}

void Pump(int ms = 200) {
    for (int t = 0; t < ms; t += 10) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
}

// What the X server shows on the whole screen, as 0xRRGGBB.
struct ScreenShot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
    // Pixels in a box that are not black.
    int Lit(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((At(x, y) & 0xF0F0F0) != 0) ++n;
        return n;
    }
};

ScreenShot TakeScreenShot() {
    ScreenShot s;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return s;
    Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    XGetWindowAttributes(d, root, &a);
    XImage* img = XGetImage(d, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (img) {
        s.width = a.width;
        s.height = a.height;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) s.pixels.push_back(XGetPixel(img, x, y) & 0xFFFFFF);
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return s;
}

// A scene of one big quad over a dark background: enough to see where the picture lands.
void AddCameraAndQuad(Color colour = Color::red()) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = 4;
    cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    GameObject* quad = GameObject::Create("Quad");
    auto* r = quad->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::FromTexture(0);
    r->size = {1, 1};
    r->color = colour;
}

// After the window's first events (shown, exposed) it is drawn whole for a second; then only
// what changes is drawn.
void DrawUntilSettled(Engine& engine, SdlPlatform& p) {
    Pump();
    for (int i = 0; i < 70; ++i) {
        engine.Step();
        p.Present(engine.lastFrame());
    }
}

}  // namespace

TEST(RendererChoice, NamesAndSoftwareRasterizers) {
    RendererChoice c;
    for (auto [text, want] : {std::pair{"auto", RendererChoice::Auto}, std::pair{"gpu", RendererChoice::Gpu},
                              std::pair{"software", RendererChoice::Software}}) {
        ASSERT_TRUE(ParseRendererChoice(text, c)) << text;
        EXPECT_EQ(c, want);
        EXPECT_STREQ(RendererChoiceName(c), text);
    }
    for (const char* bad : {"", "GPU", "opengl", "soft"}) EXPECT_FALSE(ParseRendererChoice(bad, c)) << bad;

    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (auto [name, cpu] : names) EXPECT_EQ(IsSoftwareRasterizer(name), cpu) << name;
}

// Each program's own variable chooses, and no other program's: the game's, and another's.
TEST(RendererChoice, TheIdentitysVariableChoosesAndABadValueIsReported) {
    const engine::AppIdentity other{
        .title = "Other", .folderName = "other", .dataDirVariable = "", .rendererVariable = "OTHER_RENDERER"};
    const struct {
        engine::AppIdentity identity;
        std::string strangers;  // the other program's variable
    } cases[] = {{GameIdentity(), other.rendererVariable}, {other, GameIdentity().rendererVariable}};
    for (const auto& [identity, strangers] : cases) {
        SCOPED_TRACE(identity.rendererVariable);
        engine::SetAppIdentity(identity);
        const char* name = identity.rendererVariable.c_str();
        {
            ScopedEnv env(name, "software");
            EXPECT_EQ(RendererChoiceFromEnvironment(), RendererChoice::Software);
        }
        {
            ScopedEnv env(name, nullptr);
            ScopedEnv elsewhere(strangers.c_str(), "software");
            EXPECT_EQ(RendererChoiceFromEnvironment(), RendererChoice::Auto) << "another program's variable";
        }
        ScopedEnv env(name, "fast");
        LogCapture log;
        EXPECT_EQ(RendererChoiceFromEnvironment(), RendererChoice::Auto);
        EXPECT_TRUE(log.contains(identity.rendererVariable)) << "one line names the variable";
    }
    engine::SetAppIdentity({});
}

TEST(GameWindow, RendererChoiceForcedAndAutomatic) {
    RUN_IN_OWN_DISPLAY();
    {
        LogCapture log;
        auto p = OpenTestWindow(RendererChoice::Software);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->rendererKind(), "software");
        EXPECT_TRUE(p->renderer().software());
        EXPECT_TRUE(log.contains("renderer: software (asked for)"));
    }
    {
        // Xvfb's OpenGL is Mesa's CPU rasterizer: forced, it is used all the same.
        auto p = OpenTestWindow(RendererChoice::Gpu);
        ASSERT_TRUE(p);
        if (!p->acceleratedRenderer()) GTEST_SKIP() << "no accelerated renderer here: " << p->rendererReason();
        EXPECT_EQ(p->rendererKind(), "gpu");
        EXPECT_FALSE(p->renderer().software());
    }
    const testsupport::ScratchFolder dri("dri");
    {
        // No graphics card at all: software without asking OpenGL.
        SdlOptions o;
        o.driDir = dri.str();
        o.nvidiaDevice = "";
        auto p = OpenTestWindow(RendererChoice::Auto, o);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->rendererKind(), "software");
        EXPECT_NE(p->rendererReason().find("no graphics card"), std::string::npos) << p->rendererReason();
    }
    {
        // A render node, but OpenGL turns out to run on the processor.
        std::ofstream(dri / "renderD128").put('x');
        SdlOptions o;
        o.driDir = dri.str();
        auto p = OpenTestWindow(RendererChoice::Auto, o);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->rendererKind(), "software");
        EXPECT_TRUE(p->renderer().software());
        EXPECT_NE(p->rendererReason().find("a software rasterizer"), std::string::npos) << p->rendererReason();
    }
}

TEST(GameWindow, AnUnchangedFrameIsNotPresentedAndAChangedOneIs) {
    RUN_IN_OWN_DISPLAY();
    for (RendererChoice choice : {RendererChoice::Software, RendererChoice::Gpu}) {
        auto owned = OpenTestWindow(choice);
        ASSERT_TRUE(owned);
        SdlPlatform* p = owned.get();
        Engine engine(std::move(owned));
        AddCameraAndQuad();
        DrawUntilSettled(engine, *p);
        long long settled = p->presents();
        engine.Step();
        EXPECT_FALSE(p->Present(engine.lastFrame()).drawn) << p->rendererKind();
        EXPECT_EQ(p->presents(), settled) << p->rendererKind();
        SpriteRenderer* quad = GameObject::Find("Quad")->GetComponent<SpriteRenderer>();
        quad->transform()->SetLocalPosition({1, 0, 0});
        engine.Step();
        EXPECT_TRUE(p->Present(engine.lastFrame()).drawn) << p->rendererKind();
        quad->color = Color::green();
        engine.Step();
        EXPECT_TRUE(p->Present(engine.lastFrame()).drawn) << p->rendererKind();
        EXPECT_EQ(p->presents(), settled + 2) << p->rendererKind();
        // A tenth of a pixel further, the software renderer would fill the same whole pixels; a
        // graphics card draws between pixels, so there it is a new picture.
        const bool gpu = choice == RendererChoice::Gpu;
        quad->transform()->SetLocalPosition({1.001f, 0, 0});
        engine.Step();
        EXPECT_EQ(p->Present(engine.lastFrame()).drawn, gpu) << p->rendererKind();
        EXPECT_EQ(p->presents(), settled + (gpu ? 3 : 2)) << p->rendererKind();
    }
}

TEST(GameWindow, TheSoftwareWindowShowsEachChangeHoweverSoonTheNextIsDrawn) {
    // The picture on screen must be each frame's, however soon the next frame draws into the
    // window's surface again.
    RUN_IN_OWN_DISPLAY();
    auto owned = OpenTestWindow(RendererChoice::Software);
    ASSERT_TRUE(owned);
    SdlPlatform* p = owned.get();
    Engine engine(std::move(owned));
    AddCameraAndQuad();
    DrawUntilSettled(engine, *p);
    SpriteRenderer* quad = GameObject::Find("Quad")->GetComponent<SpriteRenderer>();
    // As the game runs, a frame at a time.
    for (int i = 1; i <= 10; ++i) {
        quad->transform()->SetLocalPosition({0.1f * i, 0, 0});
        engine.Step();
        ASSERT_TRUE(p->Present(engine.lastFrame()).drawn);
        SDL_Delay(50);
    }
    // Frames drawn straight after each other, without reading events between.
    RenderFrame frame;
    for (int i = 11; i <= 20; ++i) {
        quad->transform()->SetLocalPosition({0.1f * i, 0, 0});
        engine.BuildFrame(frame);
        ASSERT_TRUE(p->Present(frame).drawn);
    }
    ScreenShot shot = TakeScreenShot();
    ASSERT_GT(shot.width, 0);
    // The quad is 100 pixels square and now 200 right of the middle of the 480-wide window: its
    // red runs from 390 to the window's edge, 90 wide (a frame earlier it was whole).
    int x0 = shot.width, x1 = -1, y0 = shot.height, y1 = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y) == 0xFF0000u)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    EXPECT_EQ(x1 - x0 + 1, 90);
    EXPECT_EQ(y1 - y0 + 1, 100);
}

TEST(GameWindow, AnIdleSceneIsDrawnEverySecondStepWithEitherRenderer) {
    RUN_IN_OWN_DISPLAY();
    struct Case {
        const char* what;
        bool idle;
        // Each pass held until the display's next refresh, as a present with vsync holds it (Xvfb's
        // presents do not wait): no time is left to sleep, so only the engine can thin the pictures.
        bool waitForRefresh;
    };
    const Case cases[] = {
        {"in play", false, false},
        {"idle", true, false},
        {"idle, each pass held to the refresh", true, true},
    };
    for (RendererChoice choice : {RendererChoice::Software, RendererChoice::Gpu}) {
        auto owned = OpenTestWindow(choice);
        ASSERT_TRUE(owned);
        SdlPlatform* p = owned.get();
        Engine engine(std::move(owned));
        AddCameraAndQuad();
        Pump();
        SpriteRenderer* quad = GameObject::Find("Quad")->GetComponent<SpriteRenderer>();
        int moves = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p->rendererKind()) + (p->vsync() ? " with vsync, " : ", ") + c.what);
            // A pixel further every step: every step's picture differs.
            auto feed = [&](Engine&) {
                quad->transform()->SetLocalPosition({0.01f * (++moves % 200), 0, 0});
                if (!c.waitForRefresh) return;
                const double period = 1.0 / 60, now = p->Now();
                std::this_thread::sleep_for(
                    std::chrono::duration<double>((std::floor(now / period) + 1) * period - now));
            };
            engine.SetIdle(c.idle);
            const long long presents = p->presents(), frames = engine.time().frameCount;
            RunWindow(engine, *p, {60, feed, nullptr, nullptr});
            EXPECT_EQ(engine.time().frameCount - frames, 60) << "the logic keeps its rate";
            const long long drawn = p->presents() - presents;
            // A busy machine may run two steps for one picture now and then, never the other way.
            if (c.idle)
                EXPECT_LE(drawn, 34);
            else
                EXPECT_GE(drawn, 40);
        }
    }
}

TEST(GameWindow, HiddenTheGamePausesAndNothingIsDrawn) {
    RUN_IN_OWN_DISPLAY();
    boardtest::ScratchData data;
    PrepareLevel3();
    auto owned = OpenTestWindow(RendererChoice::Software);
    ASSERT_TRUE(owned);
    SdlPlatform* p = owned.get();
    Engine engine(std::move(owned));
    engine.scenes().Register(GameScene::NAME, GameScene::Build);
    engine.scenes().LoadNow(GameScene::NAME);
    GameplayController* gc = Registered<GameplayController>::Get();
    for (int i = 0; i < 900 && !(gc && gc->gameStarted()); ++i) engine.Step();
    ASSERT_TRUE(gc && gc->gameStarted());
    engine.RunFrames(30);
    ASSERT_FALSE(gc->gamePaused());

    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_TRUE(window);
    SDL_HideWindow(window);
    Pump();
    long long presents = p->presents();
    engine.Step();
    EXPECT_FALSE(engine.applicationVisible());
    EXPECT_TRUE(gc->gamePaused()) << "paused as the pause button pauses";
    EXPECT_FALSE(p->Present(engine.lastFrame()).drawn);

    // The loop sleeps while hidden: it steps only for events, and a quit ends it.
    std::thread quitter([] {
        SDL_Delay(600);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    FrameStats stats;
    long long before = engine.time().frameCount;
    RunWindow(engine, *p, {-1, nullptr, &stats, nullptr});
    quitter.join();
    EXPECT_EQ(stats.frames(), 0) << "no frame was drawn while hidden";
    EXPECT_GE(stats.hiddenWaits(), 1);
    EXPECT_LE(engine.time().frameCount - before, 2) << "one step for the quit, not 60 a second";
    EXPECT_EQ(p->presents(), presents);

    // Shown again, the game stays paused until the player resumes it.
    SDL_ShowWindow(window);
    Pump();
    for (int i = 0; i < 60; ++i) engine.Step();  // (a quit was asked for: RunFrames would not step)
    EXPECT_TRUE(engine.applicationVisible());
    EXPECT_TRUE(gc->gamePaused());
    EXPECT_TRUE(p->Present(engine.lastFrame()).drawn) << "the whole picture again";
}

TEST(GameWindow, FullScreenWithoutAWindowManagerShowsTheWholePicture) {
    RUN_IN_OWN_DISPLAY();
    for (RendererChoice choice : {RendererChoice::Software, RendererChoice::Gpu}) {
        auto owned = OpenTestWindow(choice);
        ASSERT_TRUE(owned);
        SdlPlatform* p = owned.get();
        Engine engine(std::move(owned));
        AddCameraAndQuad(Color::white());
        Pump();  // the window is on the screen before F11 is pressed
        p->ToggleFullscreen();
        // Frames as the loop runs them, until the screen shows the whole picture (or 3 s pass).
        ScreenShot s;
        auto whole = [&] { return s.Lit(0, 0, 1280, 1024) == 1280 * 1024; };
        for (int i = 0; i < 150 && !(i % 10 == 9 && (s = TakeScreenShot(), whole())); ++i) {
            SDL_Delay(20);
            engine.Step();
            p->Present(engine.lastFrame());
        }
        ASSERT_EQ(s.width, 1280);
        // A 1280 x 1024 screen is wider than 480:800: the picture grows sideways to all of it.
        const Letterbox& vp = p->mapping().viewport;
        EXPECT_EQ(vp.x, 0) << p->rendererKind();
        EXPECT_EQ(vp.w, 1280) << p->rendererKind();
        EXPECT_EQ(vp.h, 1024);
        EXPECT_EQ(s.Lit(0, 0, 1280, 1024), 1280 * 1024) << p->rendererKind() << ": the picture fills the screen";
        // The white quad, one world unit wide, sits in the middle: 1024 / 8 = 128 pixels.
        EXPECT_EQ(s.At(640, 512), 0xFFFFFFu);
        EXPECT_NE(s.At(640 - 70, 512), 0xFFFFFFu);

        // Mouse positions map into the picture that is shown.
        InputEvents events;
        SdlInput input;
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 640;
        click.button.y = 1023;
        input.Translate(click, p->mapping(), events);
        ASSERT_EQ(events.events.size(), 1u);
        EXPECT_NEAR(events.events[0].position.x, 640, 1);
        EXPECT_NEAR(events.events[0].position.y, 1, 1);

        p->ToggleFullscreen();
        Pump();
        EXPECT_EQ(p->mapping().viewport.w, 480) << "back to the window's own size";
        EXPECT_EQ(p->mapping().viewport.h, 800);
    }
}

TEST(GameWindow, AFullScreenRequestNobodyCarriesOutStillShowsTheWholePicture) {
    RUN_IN_OWN_DISPLAY();
    auto owned = OpenTestWindow(RendererChoice::Software);
    ASSERT_TRUE(owned);
    SdlPlatform* p = owned.get();
    Engine engine(std::move(owned));
    AddCameraAndQuad(Color::white());
    // Without a window manager SDL takes the display's size as granted; the window keeps its own.
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_TRUE(window);
    SDL_SetWindowPosition(window, 0, 0);
    Pump();
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    Pump();
    InputEvents ignored;
    p->PollEvents(ignored);
    engine.Step();
    p->Present(engine.lastFrame());
    Pump(100);
    EXPECT_EQ(p->mapping().viewport.w, 480);
    EXPECT_EQ(p->mapping().viewport.h, 800);
    ScreenShot s = TakeScreenShot();
    ASSERT_EQ(s.width, 1280);
    EXPECT_EQ(s.Lit(0, 0, 480, 800), 480 * 800) << "the whole window holds the picture, not a strip of it";
    EXPECT_EQ(s.At(240, 400), 0xFFFFFFu) << "the quad in the middle of the window";
}

TEST(WindowPlace, TheWindowFitsTheUsableAreaWithItsFrame) {
    struct Case {
        const char* name;
        DesktopRect usable;
        WindowFrame frame;
        int playerW, playerH;
        DesktopRect want;
    };
    const Case cases[] = {
        // The largest 3:5 in 768 rows is 153 times 3 x 5: no letterbox bar at all.
        {"1366x768", {0, 0, 1366, 768}, {}, 0, 0, {453, 1, 459, 765}},
        {"1366x768 less a panel, framed", {0, 27, 1366, 741}, {30, 2, 2, 2}, 0, 0, {471, 59, 423, 705}},
        {"1280x1024: never larger than 480x800", {0, 0, 1280, 1024}, {}, 0, 0, {400, 112, 480, 800}},
        {"1280x1024 framed", {0, 0, 1280, 1024}, {30, 4, 4, 4}, 0, 0, {400, 125, 480, 800}},
        {"720x1280", {0, 0, 720, 1280}, {}, 0, 0, {120, 240, 480, 800}},
        {"720x1280 less a panel, framed", {0, 0, 720, 1232}, {30, 0, 0, 0}, 0, 0, {120, 231, 480, 800}},
        {"1080x1920 right of another display", {1920, 0, 1080, 1920}, {}, 0, 0, {2220, 560, 480, 800}},
        {"1080x1920 framed", {0, 0, 1080, 1920}, {24, 1, 1, 1}, 0, 0, {300, 571, 480, 800}},
        {"tiny", {0, 0, 320, 240}, {}, 0, 0, {88, 0, 144, 240}},
        // Below the smallest playable window its top left (and the title bar) stays on screen.
        {"tiny framed", {0, 0, 200, 150}, {24, 0, 0, 0}, 0, 0, {52, 24, 96, 160}},
        {"the player's size", {0, 0, 1280, 1024}, {}, 600, 1000, {340, 12, 600, 1000}},
        {"the player's shape", {0, 0, 1280, 1024}, {}, 1000, 500, {140, 262, 1000, 500}},
        {"the player's size on a smaller display", {0, 0, 1366, 768}, {30, 0, 0, 0}, 600, 1000, {383, 30, 600, 738}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWindow(c.usable, c.frame, 480, 800, c.playerW, c.playerH, 96, 160), c.want) << c.name;
}

namespace {

// The X window SDL made, as the X server has it: where its inside is on the screen and how big.
struct XPlace {
    int x = 0, y = 0, w = 0, h = 0;
};
XPlace PlaceOnScreen(Display* d, Window w) {
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    Window child;
    XPlace p{0, 0, a.width, a.height};
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &p.x, &p.y, &child);
    return p;
}

// The first X window with the game's title (there is one in the test's own display).
Window FindGameWindow(Display* d) {
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name && name == GameIdentity().title) found = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

TEST(GameWindow, OnA1366x768ScreenTheWindowFitsCarriesTheIconAndIsFilledWhenResized) {
    RUN_IN_OWN_DISPLAY("1366x768x24");
    SdlOptions o;
    o.fitToDisplay = true;
    o.icon = GameIcon::Picture();
    auto owned = OpenTestWindow(RendererChoice::Software, o);
    ASSERT_TRUE(owned);
    SdlPlatform* p = owned.get();
    Engine engine(std::move(owned));
    AddCameraAndQuad(Color::white());
    DrawUntilSettled(engine, *p);

    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    Window w = FindGameWindow(d);
    ASSERT_NE(w, 0u);
    XPlace at = PlaceOnScreen(d, w);
    EXPECT_EQ(at.w, 459);
    EXPECT_EQ(at.h, 765);
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0) << "the top of the window is on the screen";
    EXPECT_LE(at.x + at.w, 1366);
    EXPECT_LE(at.y + at.h, 768) << "the bottom (the shot counter, the banner) too";
    EXPECT_EQ(p->mapping().viewport.w, 459) << "the picture fills the window";
    EXPECT_EQ(p->mapping().viewport.h, 765);

    // The icon: 64 x 64, its middle opaque, its corners clear, and more than a flat disc.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 16, False, XA_CARDINAL, &type,
                                 &format, &count, &after, &data),
              Success);
    ASSERT_TRUE(data) << "_NET_WM_ICON is set";
    const auto* icon = reinterpret_cast<const unsigned long*>(data);  // Xlib hands out 32-bit items as longs
    ASSERT_EQ(count, 2u + 64 * 64);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    auto pixel = [&](int x, int y) { return uint32_t(icon[2 + y * 64 + x]); };
    EXPECT_EQ(pixel(32, 32) >> 24, 0xFFu);
    EXPECT_EQ(pixel(1, 1) >> 24, 0u);
    std::set<uint32_t> colours;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (pixel(x, y) >> 24 == 0xFF) colours.insert(pixel(x, y) & 0xE0E0E0);
    EXPECT_GE(colours.size(), 8u);
    XFree(data);

    // A wide, low window: the picture grows sideways to fill it, as high as the window.
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_TRUE(window);
    SDL_SetWindowSize(window, 700, 600);
    ScreenShot s;
    for (int i = 0; i < 60; ++i) {
        SDL_Delay(10);
        InputEvents ignored;
        p->PollEvents(ignored);
        engine.Step();
        p->Present(engine.lastFrame());
    }
    at = PlaceOnScreen(d, w);
    ASSERT_EQ(at.w, 700);
    ASSERT_EQ(at.h, 600);
    const Letterbox& vp = p->mapping().viewport;
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(vp.w, 700);
    EXPECT_EQ(vp.h, 600);
    s = TakeScreenShot();
    ASSERT_EQ(s.width, 1366);
    EXPECT_EQ(s.Lit(at.x, at.y, at.x + 700, at.y + 600), 700 * 600) << "the picture fills the window, no bars";
    // The one-unit quad in the middle: the camera shows 8 units in 600 rows, so it is 75 wide.
    EXPECT_EQ(s.At(at.x + 350, at.y + 300), 0xFFFFFFu);
    EXPECT_NE(s.At(at.x + 350 - 45, at.y + 300), 0xFFFFFFu);
    XCloseDisplay(d);
}

TEST(GameWindow, TheProgramFitsItsWindowOrTakesThePlayersOrTheCommandLinesSize) {
    RUN_IN_OWN_DISPLAY("1366x768x24");
    const testsupport::ScratchFolder data("window-fit");
    auto run = [&](const std::string& settings, const std::string& extra) {
        if (!settings.empty()) std::ofstream(data / "settings.txt") << settings;
        std::string cmd =
            std::string(BR_BINARY_DIR) + "/bubble-rescue --frames 5 --data-dir " + data.str() + " " + extra + " 2>&1";
        int status = 0;
        std::string out = RunShell(cmd, status);
        EXPECT_EQ(status, 0) << out;
        return out;
    };
    std::string out = run("", "");
    EXPECT_NE(out.find("window: 459x765 in the display's usable 1366x768"), std::string::npos) << out;
    std::stringstream kept;
    kept << std::ifstream(data / "settings.txt").rdbuf();
    EXPECT_EQ(kept.str().find("WINDOW_"), std::string::npos) << "an untouched window keeps no size: " << kept.str();
    out = run("WINDOW_SIZE=400x600\n", "");
    EXPECT_NE(out.find("window: 400x600 in the display's usable 1366x768"), std::string::npos) << out;
    out = run("WINDOW_SIZE=wide\n", "");
    EXPECT_NE(out.find("WINDOW_SIZE 'wide' is not a window size"), std::string::npos) << out;
    EXPECT_NE(out.find("window: 459x765"), std::string::npos) << out;
    out = run("WINDOW_SIZE=400x600\n", "--window-size 480x800");
    EXPECT_EQ(out.find("window: "), std::string::npos) << "the command line's size, as it is: " << out;
}

TEST(GameWindow, AWindowLeftInFullScreenOpensInFullScreenAndRemembersItsWindowedSize) {
    RUN_IN_OWN_DISPLAY("1366x768x24");
    SdlOptions o;
    o.fitToDisplay = true;
    o.fullscreen = true;
    auto p = OpenTestWindow(RendererChoice::Software, o);
    ASSERT_TRUE(p);
    Pump();
    EXPECT_TRUE(p->fullscreen());
    EXPECT_EQ(p->mapping().viewport.h, 768) << "the picture is as tall as the screen";
    EXPECT_EQ(p->windowedWidth(), 459) << "the window's own size is still the fitted one";
    EXPECT_EQ(p->windowedHeight(), 765);
    p->ToggleFullscreen();
    Pump();
    EXPECT_FALSE(p->fullscreen());
    EXPECT_EQ(p->mapping().viewport.w, 459);
    EXPECT_EQ(p->mapping().viewport.h, 765);
}

TEST(GameWindow, TheWindowIsFittedAgainWhenTheWindowManagerNamesItsFrame) {
    RUN_IN_OWN_DISPLAY("1366x768x24");
    SdlOptions o;
    o.fitToDisplay = true;
    auto p = OpenTestWindow(RendererChoice::Software, o);
    ASSERT_TRUE(p);
    Pump();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    Window w = FindGameWindow(d);
    ASSERT_NE(w, 0u);
    ASSERT_EQ(PlaceOnScreen(d, w).h, 765);
    // As a window manager says it, once it has framed the window: left, right, top, bottom.
    long extents[4] = {2, 2, 30, 2};
    SayFrameExtents(d, w, *p, extents);
    Pump();
    // 1362 x 736 are left inside the frame: 147 times 3 x 5, framed and centred.
    XPlace at = PlaceOnScreen(d, w);
    EXPECT_EQ(at.w, 441);
    EXPECT_EQ(at.h, 735);
    // SDL places a framed window by its frame's top left, and with no window manager here the
    // window itself lands where the frame would be: the title bar's top on the screen's top edge.
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(at.x, 460);
    EXPECT_EQ(p->openedWidth(), 441) << "a size the game fitted is no choice of the player's";
    EXPECT_EQ(p->windowedHeight(), 735);

    // Once the player has sized the window, a new word about the frame leaves it as it is.
    SDL_SetWindowSize(SDL_GetWindowFromID(1), 500, 700);
    Pump();
    long wider[4] = {4, 4, 40, 4};
    SayFrameExtents(d, w, *p, wider);
    at = PlaceOnScreen(d, w);
    EXPECT_EQ(at.w, 500);
    EXPECT_EQ(at.h, 700);
    XCloseDisplay(d);
}

TEST(GameWindow, TheSizeThePlayerGivesTheWindowIsKeptForTheNextStart) {
    RUN_IN_OWN_DISPLAY("1366x768x24");
    const testsupport::ScratchFolder data("window-keep");
    auto run = [&](int frames) {
        std::string cmd = std::string(BR_BINARY_DIR) + "/bubble-rescue --frames " + std::to_string(frames) +
                          " --data-dir " + data.str() + " 2>&1";
        int status = 0;
        std::string out = RunShell(cmd, status);
        EXPECT_EQ(status, 0) << out;
        return out;
    };
    // The player drags the window to 400 x 700 while the game runs.
    std::thread game([&] { run(240); });
    Display* d = XOpenDisplay(nullptr);
    Window w = 0;
    for (int i = 0; d && i < 300 && !w; ++i, SDL_Delay(10)) w = FindGameWindow(d);
    EXPECT_NE(w, 0u) << "the game's window is up";
    if (w) {
        SDL_Delay(300);
        XResizeWindow(d, w, 400, 700);
        XFlush(d);
    }
    game.join();  // (before any assertion can leave the test)
    if (d) XCloseDisplay(d);
    std::stringstream kept;
    kept << std::ifstream(data / "settings.txt").rdbuf();
    EXPECT_NE(kept.str().find("WINDOW_SIZE=400x700\n"), std::string::npos) << kept.str();
    EXPECT_EQ(kept.str().find("WINDOW_FULLSCREEN"), std::string::npos) << "never switched: " << kept.str();
    EXPECT_NE(run(5).find("window: 400x700 in the display's usable 1366x768"), std::string::npos);
}
