// The platform on SDL2: a resizable portrait window (or an offscreen surface when headless) with
// the renderer, input, sound, the per-user data folder and the desktop's address opener.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlTextCache.h"

struct SDL_Window;
struct SDL_Surface;

namespace engine {

class SdlAudioBackend;
class SdlInput;
class SdlRenderer;
struct ScreenMapping;

// Which SDL renderer draws the window. Auto takes the accelerated one unless it is a software
// rasterizer (Mesa's llvmpipe, softpipe or swrast), which costs far more than SDL's own.
enum class RendererChoice { Auto, Gpu, Software };

// "auto", "gpu" or "software"; false for anything else.
bool ParseRendererChoice(const std::string& text, RendererChoice& out);
const char* RendererChoiceName(RendererChoice choice);
// The choice the AppIdentity's renderer variable asks for; Auto when it is unset, and (after a log
// line) when it holds anything else.
RendererChoice RendererChoiceFromEnvironment();
// True for an OpenGL renderer string (GL_RENDERER) of a rasterizer that runs on the CPU.
bool IsSoftwareRasterizer(const std::string& glRenderer);
// True when driDir holds a render node ("renderD...") or nvidiaDevice exists.
bool HasGraphicsDevice(const std::string& driDir, const std::string& nvidiaDevice);

// A rectangle of the desktop in points; for a window, its inside (what SDL positions and sizes).
struct DesktopRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const DesktopRect&) const = default;
};
// What the window manager puts around a window (title bar, borders), in points.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const WindowFrame&) const = default;
};
// Where the window goes in a display's usable area (the desktop less its panels), framed and
// centred there. With no size of the player's (0 x 0): the largest whole multiple of the logical
// screen's shape (3:5 for 480 x 800) that fits, never larger than the logical screen itself, so
// the picture is letterboxed without a bar. The player's size is kept, each side held within the
// area: the player chose that shape. Never smaller than `smallest`, even where the area is (then
// the window's top left stays on screen and the rest reaches past the area).
DesktopRect FitWindow(const DesktopRect& usable, const WindowFrame& frame, int logicalW, int logicalH, int playerW,
                      int playerH, int smallestW, int smallestH);

struct SdlOptions {
    // Window size in points, or the surface in pixels; with fitToDisplay, the window's is fitted.
    int width = int(DesignCanvasSize().x), height = int(DesignCanvasSize().y);
    // The window takes FitWindow's place on the first display, with the player's size below.
    bool fitToDisplay = false;
    int playerWidth = 0, playerHeight = 0;  // the size the player left the window at; 0: none
    bool fullscreen = false;                // the window opens in full screen
    TextureData icon;                       // the window's icon; none when it has no pixels
    RendererChoice renderer = RendererChoice::Auto;
    // Where auto looks for a graphics card before it asks OpenGL (which costs tens of megabytes
    // even when it only says "llvmpipe"): a render node in driDir, or the NVIDIA device.
    std::string driDir = "/dev/dri";
    std::string nvidiaDevice = "/dev/nvidia0";
    FontFiles fonts;
    bool audio = true;
    std::string opener = "xdg-open";  // program that opens addresses
    bool openAddresses = true;        // false: OpenURL only logs (headless runs start no programs)
};

class SdlPlatform : public Platform {
public:
    // Opens the window, titled with the AppIdentity's title; null with *error set when no display
    // can show it.
    static std::unique_ptr<SdlPlatform> OpenWindow(const SdlOptions& options, std::string* error = nullptr);
    // Draws into a surface with the software renderer; needs no display. Silent.
    static std::unique_ptr<SdlPlatform> Offscreen(const SdlOptions& options);
    // Makes the platform's per-user folder (of the AppIdentity's folder name) the data folder's
    // default (both of the above do too), for what must be read before the window opens.
    static void UsePreferenceFolder();
    ~SdlPlatform() override;

    bool PollEvents(InputEvents& events) override;
    Vector2 ScreenSize() const override;
    // The engine's render phase only marks a new frame: the loop draws once per displayed frame.
    void Render(const RenderFrame& frame) override;
    AudioBackend* audio() override;
    bool OpenURL(const std::string& url) override;
    double Now() const override;
    bool headless() const override { return window_ == nullptr; }
    // False while the window is minimized or hidden.
    bool visible() const override;

    struct PresentResult {
        bool drawn = false;  // false: the picture did not change (or nobody can see it)
        double drawMs = 0, presentMs = 0;
    };
    // Draws what changed since the last frame and, in the window, shows it (waiting for the
    // display's refresh with vsync). An unchanged frame is neither drawn nor shown.
    PresentResult Present(const RenderFrame& frame);
    // Makes what the frame will be drawn from, drawing and showing nothing (SdlRenderer::Prepare).
    void Prepare(const RenderFrame& frame);
    // Sleeps until an event arrives or timeoutMs pass; true when there is an event.
    bool WaitForEvents(int timeoutMs);
    // Draws the frame and makes the picture of it as the bytes of a PNG file; false (after a log
    // line) on failure.
    bool ScreenshotPng(const RenderFrame& frame, std::string& png);
    // Draws the frame and writes the picture as a PNG where platform::WriteOutput puts an output;
    // false (after a log line naming the path) on failure.
    bool SaveScreenshot(const RenderFrame& frame, const std::string& path);
    // F11: full screen, through the window manager or, where none runs, as a borderless window
    // that covers the display.
    void ToggleFullscreen();
    bool fullscreen() const override;
    void SetFullscreen(bool on) override {
        if (on != fullscreen()) ToggleFullscreen();
    }
    // The window's size in points when not in full screen (in full screen, the size it had
    // before), and the size it was given when it opened.
    int windowedWidth() const { return windowedW_; }
    int windowedHeight() const { return windowedH_; }
    int openedWidth() const { return openedW_; }
    int openedHeight() const { return openedH_; }
    bool vsync() const { return vsync_; }
    bool acceleratedRenderer() const { return accelerated_; }
    // "gpu" or "software", and why, as the log line said.
    const std::string& rendererKind() const { return rendererKind_; }
    const std::string& rendererReason() const { return rendererReason_; }
    // Frames shown in the window (or drawn offscreen) by Present.
    long long presents() const { return presents_; }

    SdlRenderer& renderer() { return *renderer_; }
    const ScreenMapping& mapping() const { return *mapping_; }

private:
    SdlPlatform();
    bool CreateRenderer(RendererChoice choice, std::string* error);
    // The next frames are drawn and shown whole, changed or not, while the size settles.
    void RedrawWhole();
    void UpdateMapping();
    // Fits the window to the first display's usable area (FitWindow), its frame as now known.
    void PlaceOnDisplay(const WindowFrame& frame);
    // Fits it again once the window manager has set the frame's extents (_NET_FRAME_EXTENTS, as
    // SDL_GetWindowBordersSize reads them; with the window shown, or some frames later), unless
    // the player has resized it meanwhile.
    void RefitToFrame();
    void SetIcon(const TextureData& icon);
    void NoteWindowedSize();
    void ReapOpeners();

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<ScreenMapping> mapping_;
    std::unique_ptr<SdlAudioBackend> audio_;
    std::vector<int> openers_;  // children started by OpenURL, reaped as they finish
    bool vsync_ = false;
    bool accelerated_ = false;
    std::string rendererKind_ = "software", rendererReason_;
    long long presents_ = 0;
    int settling_ = 0;  // frames still to check the size and draw whole after a change
    int loggedShownW_ = 0, loggedShownH_ = 0;
    bool coverDisplay_ = false;  // full screen as a borderless window over the display
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;  // where the window was before it covered the display
    int windowedW_ = 0, windowedH_ = 0, openedW_ = 0, openedH_ = 0;
    WindowFrame placedFrame_;  // the frame the window was last fitted with
    int framePolls_ = 0;       // polls left to look for the window manager's frame
    bool quit_ = false;
    bool videoStarted_ = false;
};

}  // namespace engine
