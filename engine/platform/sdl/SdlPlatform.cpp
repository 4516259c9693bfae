#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#else
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "engine/AppIdentity.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/platform/File.h"
#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlX11.h"

#ifndef __EMSCRIPTEN__
// POSIX leaves declaring this to the program. OpenURL passes it on, so the opener runs in the
// game's own environment.
extern char** environ;
#endif

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// The page mounts the browser's persistent storage (IndexedDB) here before the game starts.
constexpr const char* kWebDataFolder = "/persistent";
#endif

void UsePreferencePath() {
#ifdef __EMSCRIPTEN__
    Storage::SetPlatformDataPath(kWebDataFolder);
    return;
#endif
    const std::string& folderName = CurrentAppIdentity().folderName;
    if (folderName.empty()) return;
    if (char* pref = SDL_GetPrefPath(nullptr, folderName.c_str())) {
        std::string dir = pref;
        SDL_free(pref);
        if (!dir.empty() && dir.back() == '/') dir.pop_back();
        Storage::SetPlatformDataPath(dir);
    }
}

// GL_RENDERER of an OpenGL SDL renderer, empty for any other kind. SDL leaves the renderer's
// context current once it is made.
std::string GlRendererName(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return "";
    if (!SDL_GL_GetCurrentContext()) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

#ifdef __EMSCRIPTEN__
// The browser takes a touch away (an edge swipe, the notification shade) with a touchcancel, which
// SDL passes on as the finger's lift. Listening on the window while the event goes down to the
// canvas runs this before SDL's own listener, so the mark lands just ahead of SDL's finger-up.
EM_BOOL QueueTouchCancels(int, const EmscriptenTouchEvent* event, void*) {
    for (int i = 0; i < event->numTouches; ++i)
        if (event->touches[i].isChanged) {
            SDL_Event mark = SdlInput::TouchCancelEvent(event->touches[i].identifier);
            SDL_PushEvent(&mark);
        }
    return EM_FALSE;  // SDL's listener still ends the touch
}
#endif

// The smallest window the game can still be played in: its buttons stay large enough to press.
constexpr int kSmallestW = 96, kSmallestH = 160;

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    // An explicit driver (dummy, kmsdrm, ...) needs no desktop session; let SDL decide.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

#ifndef __EMSCRIPTEN__
// An SDL stream that collects what is written to it in `bytes`: the picture is made whole in
// memory and only then written out, in one step where the path allows one.
struct MemoryStream {
    std::string& bytes;
    size_t position = 0;
};

MemoryStream& StreamOf(SDL_RWops* rw) {
    return *static_cast<MemoryStream*>(rw->hidden.unknown.data1);
}

SDL_RWops* MemoryWriter(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new MemoryStream{bytes};
    rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(StreamOf(c).bytes.size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        MemoryStream& m = StreamOf(c);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? Sint64(m.position)
                                                    : Sint64(m.bytes.size());
        if (base + offset < 0) return SDL_SetError("seek before the start of the picture");
        m.position = size_t(base + offset);
        return Sint64(m.position);
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        MemoryStream& m = StreamOf(c);
        const size_t n = size * count;
        if (m.bytes.size() < m.position + n) m.bytes.resize(m.position + n);
        m.bytes.replace(m.position, n, static_cast<const char*>(data), n);
        m.position += n;
        return count;
    };
    rw->close = [](SDL_RWops* c) -> int {
        delete &StreamOf(c);
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}
#endif

}  // namespace

// Leaves out untouched when the text is unknown; RendererChoiceFromEnvironment relies on this to
// keep Auto. The match is exact, so "GPU" is refused.
bool ParseRendererChoice(const std::string& text, RendererChoice& out) {
    if (text == "auto")
        out = RendererChoice::Auto;
    else if (text == "gpu")
        out = RendererChoice::Gpu;
    else if (text == "software")
        out = RendererChoice::Software;
    else
        return false;
    return true;
}

const char* RendererChoiceName(RendererChoice choice) {
    switch (choice) {
        case RendererChoice::Gpu:
            return "gpu";
        case RendererChoice::Software:
            return "software";
        // Auto shares the return after the switch, which also covers a value outside the enum.
        case RendererChoice::Auto:
            break;
    }
    return "auto";
}

RendererChoice RendererChoiceFromEnvironment() {
    RendererChoice choice = RendererChoice::Auto;
    const std::string& variable = CurrentAppIdentity().rendererVariable;
    const char* value = IdentityVariable(variable);
    if (value && !ParseRendererChoice(value, choice))
        Debug::LogWarning("$" + variable + ": '" + value + "' is not auto, gpu or software; choosing by itself");
    return choice;
}

// An empty name gives false, so a renderer that is not OpenGL is never taken for a software
// rasterizer.
bool IsSoftwareRasterizer(const std::string& glRenderer) {
    std::string name = glRenderer;
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

bool HasGraphicsDevice(const std::string& driDir, const std::string& nvidiaDevice) {
    // With an error code the filesystem calls report failure instead of throwing: a missing driDir
    // sets ec, the loop ends at once and the answer is false.
    std::error_code ec;
    if (!nvidiaDevice.empty() && std::filesystem::exists(nvidiaDevice, ec)) return true;
    // Searching backwards from position 0 is a prefix test: "renderD128" counts, "card0" does not.
    for (std::filesystem::directory_iterator it(driDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

DesktopRect FitWindow(const DesktopRect& usable, const WindowFrame& frame, int logicalW, int logicalH, int playerW,
                      int playerH, int smallestW, int smallestH) {
    const int roomW = usable.w - frame.left - frame.right, roomH = usable.h - frame.top - frame.bottom;
    DesktopRect r;
    if (playerW > 0 && playerH > 0) {
        r.w = std::min(playerW, roomW);
        r.h = std::min(playerH, roomH);
    } else if (logicalW > 0 && logicalH > 0) {
        const int unit = std::gcd(logicalW, logicalH), unitW = logicalW / unit, unitH = logicalH / unit;
        const int k = std::clamp(std::min(roomW / unitW, roomH / unitH), 0, unit);
        r.w = k * unitW;
        r.h = k * unitH;
    }
    r.w = std::max(r.w, smallestW);
    r.h = std::max(r.h, smallestH);
    r.x = usable.x + frame.left + std::max(0, (roomW - r.w) / 2);
    r.y = usable.y + frame.top + std::max(0, (roomH - r.h) / 2);
    return r;
}

void SdlPlatform::UsePreferenceFolder() {
    UsePreferencePath();
}

// Both objects exist from the start because UpdateMapping and PollEvents dereference them without
// a check.
SdlPlatform::SdlPlatform() : input_(std::make_unique<SdlInput>()), mapping_(std::make_unique<ScreenMapping>()) {}

std::unique_ptr<SdlPlatform> SdlPlatform::OpenWindow(const SdlOptions& options, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!HasDisplay()) return fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // The program catches the quit signals itself, the same way with a window and without; SDL's
    // own would turn only two of them into a quit event, and only while a window is open.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("no display: ") + SDL_GetError());
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->videoStarted_ = true;
    p->options_ = options;
    // Hidden until it has its icon and its place, so that it never shows up anywhere else first.
    p->window_ = SDL_CreateWindow(CurrentAppIdentity().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!p->window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
    emscripten_set_touchcancel_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, QueueTouchCancels);
#endif
    SDL_SetWindowMinimumSize(p->window_, kSmallestW, kSmallestH);
    p->SetIcon(options.icon);
    if (options.fitToDisplay) p->PlaceOnDisplay({});
    SDL_ShowWindow(p->window_);
    SDL_GetWindowSize(p->window_, &p->openedW_, &p->openedH_);
    p->windowedW_ = p->openedW_, p->windowedH_ = p->openedH_;
    if (options.fitToDisplay) {
        // Two seconds of polls: a window manager sets _NET_FRAME_EXTENTS as it reparents the window.
        p->framePolls_ = 120;
        p->RefitToFrame();
    }
    if (!p->CreateRenderer(options.renderer, error)) return nullptr;
    if (options.audio) p->audio_ = SdlAudioBackend::Open();
    p->UpdateMapping();
    if (options.fullscreen) p->ToggleFullscreen();
    UsePreferencePath();
    return p;
}

void SdlPlatform::PlaceOnDisplay(const WindowFrame& frame) {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 && SDL_GetDisplayBounds(0, &area) != 0) {
        Debug::LogWarning(std::string("window: the display's size is unknown (") + SDL_GetError() + "); it stays " +
                          std::to_string(options_.width) + "x" + std::to_string(options_.height));
        return;
    }
    const DesktopRect place =
        FitWindow({area.x, area.y, area.w, area.h}, frame, int(DesignCanvasSize().x), int(DesignCanvasSize().y),
                  options_.playerWidth, options_.playerHeight, kSmallestW, kSmallestH);
    SDL_SetWindowSize(window_, place.w, place.h);
    SDL_SetWindowPosition(window_, place.x, place.y);
    Debug::Log("window: " + std::to_string(place.w) + "x" + std::to_string(place.h) + " in the display's usable " +
               std::to_string(area.w) + "x" + std::to_string(area.h) +
               (frame.top ? " with a frame of " + std::to_string(frame.top) + " above" : std::string()));
}

void SdlPlatform::RefitToFrame() {
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0 ||
        frame == placedFrame_)
        return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != openedW_ || h != openedH_ || fullscreen()) {
        framePolls_ = 0;  // the player's size now, or full screen's
        return;
    }
    PlaceOnDisplay(frame);
    placedFrame_ = frame;
    SDL_GetWindowSize(window_, &openedW_, &openedH_);
    windowedW_ = openedW_, windowedH_ = openedH_;
}

void SdlPlatform::SetIcon(const TextureData& icon) {
    if (icon.pixels.empty() || icon.pixels.size() != size_t(icon.width) * icon.height) return;
    // SDL copies the pixels into the window's _NET_WM_ICON at once; the surface only lends them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.pixels.data()), icon.width,
                                                        icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Debug::LogWarning(std::string("window: no icon (") + SDL_GetError() + ")");
        return;
    }
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

void SdlPlatform::NoteWindowedSize() {
    // A maximized window's size is the display's, not one the player chose.
    if (!window_ || fullscreen() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0) return;
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
}

// Picks the renderer in steps that can each fall back to software. Auto goes there without trying
// OpenGL when no graphics device is found, and again when the renderer made turns out to be a CPU
// rasterizer. Gpu skips both tests, so it keeps even a rasterizer, but it still ends in software
// when no accelerated renderer can be made. False is returned only when the software one fails
// too.
bool SdlPlatform::CreateRenderer(RendererChoice choice, std::string* error) {
    SDL_Renderer* r = nullptr;
    bool software = choice == RendererChoice::Software;
    std::string reason = software ? "asked for" : "";
#ifdef __EMSCRIPTEN__
    // The page draws through the browser's WebGL, whatever the machine under the browser has.
    const bool noGraphicsDevice = false;
#else
    const bool noGraphicsDevice = !HasGraphicsDevice(options_.driDir, options_.nvidiaDevice);
#endif
    if (choice == RendererChoice::Auto && noGraphicsDevice) {
        software = true;
        reason = "no graphics card: no render node in " + options_.driDir;
    }
    if (!software) {
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        std::string gl = r ? GlRendererName(r) : "";
        if (!r) {
            software = true;
            reason = std::string("no accelerated renderer: ") + SDL_GetError();
        } else if (choice == RendererChoice::Auto && IsSoftwareRasterizer(gl)) {
            // Its OpenGL runs on the CPU, many times slower than drawing straight into the window.
            SDL_DestroyRenderer(r);
            // SDL allows one renderer per window, so this one had to be destroyed before the
            // software renderer can be made below.
            r = nullptr;
            software = true;
            reason = "the accelerated renderer is " + gl + ", a software rasterizer";
        } else {
            // Gpu with a known OpenGL name gives "asked for, <name>", Auto gives the name alone.
            // If Auto finds no name the reason stays empty, and SDL's own renderer name fills it
            // further down.
            reason = choice == RendererChoice::Gpu ? "asked for" : "";
            if (!gl.empty()) reason += (reason.empty() ? "" : ", ") + gl;
        }
    }
    if (software) {
        // Without this SDL would show the window's pixels through an OpenGL texture again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        if (!software && reason.empty()) reason = info.name;
    }
    // Follows the path taken above, not the flags SDL reports; those go into accelerated_.
    rendererKind_ = software ? "software" : "gpu";
    rendererReason_ = reason;
    Debug::Log("renderer: " + rendererKind_ + (reason.empty() ? "" : " (" + reason + ")"));
    renderer_ = std::make_unique<SdlRenderer>(r, options_.fonts);
    // The surface is fetched anew on each call because SDL invalidates a window's surface when the
    // window is resized; a stored pointer would go stale.
    if (software) renderer_->SetSoftwareTarget([window = window_] { return SDL_GetWindowSurface(window); });
    return true;
}

std::unique_ptr<SdlPlatform> SdlPlatform::Offscreen(const SdlOptions& options) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->options_ = options;
    // Sizes below 1 are raised to 1, so a zero or negative option still gives a surface.
    p->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, options.width), std::max(1, options.height), 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = p->surface_ ? SDL_CreateSoftwareRenderer(p->surface_) : nullptr;
    if (!r) {
        // Without a picture the engine still runs; only drawing and screenshots are lost.
        Debug::LogError(std::string("offscreen renderer unavailable: ") + SDL_GetError());
        if (p->surface_) SDL_FreeSurface(p->surface_);
        p->surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        r = SDL_CreateSoftwareRenderer(p->surface_);
    }
    p->renderer_ = std::make_unique<SdlRenderer>(r, options.fonts);
    // This surface stays the same for the platform's lifetime, so its pointer can be captured,
    // unlike a window's.
    p->renderer_->SetSoftwareTarget([surface = p->surface_] { return surface; });
    p->UpdateMapping();
    UsePreferencePath();
    return p;
}

// Tears down in order of use: sound first, then the renderer before the surface or window it draws
// into, and SDL's subsystems last. Openers are collected without waiting, so one still running
// does not delay the exit.
SdlPlatform::~SdlPlatform() {
    ReapOpeners();
    audio_.reset();
    renderer_.reset();
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::UpdateMapping() {
    ScreenMapping& m = *mapping_;
    int outW = 0, outH = 0;
    renderer_->SetShownSize(0, 0);
    renderer_->OutputSize(outW, outH);
    int winW = outW, winH = outH;
    if (window_) SDL_GetWindowSize(window_, &winW, &winH);
    m.windowW = std::max(1, winW);
    m.windowH = std::max(1, winH);
    m.pixelsPerPointX = float(outW) / m.windowW;
    m.pixelsPerPointY = float(outH) / m.windowH;
    // SDL takes the size it asked for as granted; the X server knows what the window really is.
    int realW = 0, realH = 0;
    if (window_ && x11::RealWindowSize(window_, realW, realH) && (realW != winW || realH != winH)) {
        int shownW = std::min(outW, static_cast<int>(std::lround(realW * m.pixelsPerPointX)));
        int shownH = std::min(outH, static_cast<int>(std::lround(realH * m.pixelsPerPointY)));
        if (loggedShownW_ != realW || loggedShownH_ != realH)
            Debug::Log("window: shows " + std::to_string(realW) + "x" + std::to_string(realH) + " of the " +
                       std::to_string(winW) + "x" + std::to_string(winH) + " SDL draws; the game fits the part shown");
        loggedShownW_ = realW, loggedShownH_ = realH;
        renderer_->SetShownSize(shownW, shownH);
        m.windowW = std::max(1, realW);
        m.windowH = std::max(1, realH);
        outW = shownW, outH = shownH;
    }
    m.viewport = Letterbox::ForScreen(outW, outH);
}

bool SdlPlatform::PollEvents(InputEvents& events) {
    ReapOpeners();
    if (!window_) return !quit_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (input_->Translate(e, *mapping_, events)) {
            case SdlInput::Action::Quit:
                quit_ = true;
                break;
            case SdlInput::Action::ToggleFullscreen:
                ToggleFullscreen();
                break;
            case SdlInput::Action::Resized:
                UpdateMapping();
                NoteWindowedSize();
                RedrawWhole();
                break;
            case SdlInput::Action::Exposed:
                // What the window showed may be gone (another window lay over it).
                RedrawWhole();
                break;
            case SdlInput::Action::None:
                break;
        }
    }
    if (framePolls_ > 0) {
        --framePolls_;
        RefitToFrame();
    }
    if (settling_ > 0) {
        // The window system may carry out a new size in steps, and SDL reports only the first.
        --settling_;
        Letterbox before = mapping_->viewport;
        UpdateMapping();
        const Letterbox& now = mapping_->viewport;
        if (now.x != before.x || now.y != before.y || now.w != before.w || now.h != before.h) RedrawWhole();
    }
    return !quit_;
}

// The size of the letterbox, not of the window, to match the coordinates SdlInput reports.
Vector2 SdlPlatform::ScreenSize() const {
    return {float(mapping_->viewport.w), float(mapping_->viewport.h)};
}

void SdlPlatform::Render(const RenderFrame&) {}

AudioBackend* SdlPlatform::audio() {
    return audio_.get();
}

double SdlPlatform::Now() const {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set. Its start is arbitrary, so only
    // differences between two calls mean something.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool SdlPlatform::visible() const {
    // Without a window this is true, so Present and Prepare keep working offscreen.
    return !window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

bool SdlPlatform::WaitForEvents(int timeoutMs) {
    // A null event pointer leaves the event in the queue for PollEvents. Without a window this
    // returns false immediately instead of sleeping.
    return window_ && SDL_WaitEventTimeout(nullptr, timeoutMs) == 1;
}

SdlPlatform::PresentResult SdlPlatform::Present(const RenderFrame& frame) {
    PresentResult result;
    if (!visible()) {
        // Nothing can be seen; when the window comes back it is drawn whole.
        renderer_->ForgetLastFrame();
        return result;
    }
    double t0 = Now();
    if (settling_ > 0) renderer_->ForgetLastFrame();
    const bool software = renderer_->software();
    const FrameUpdate& update = renderer_->DrawChanges(frame, software);
    double t1 = Now();
    result.drawMs = (t1 - t0) * 1000;
    if (!update.changed) return result;
    result.drawn = true;
    ++presents_;
    if (window_) {
        if (software && !update.full) {
            SDL_RenderFlush(renderer_->sdl());
            SDL_UpdateWindowSurfaceRects(window_, update.rects.data(), static_cast<int>(update.rects.size()));
        } else {
            SDL_RenderPresent(renderer_->sdl());
        }
    }
    result.presentMs = (Now() - t1) * 1000;
    return result;
}

void SdlPlatform::Prepare(const RenderFrame& frame) {
    if (visible()) renderer_->Prepare(frame);
}

bool SdlPlatform::ScreenshotPng(const RenderFrame& frame, std::string& png) {
    png.clear();
#ifdef __EMSCRIPTEN__
    (void)frame;
    Debug::LogError("the page takes no screenshots (the browser can)");
    return false;
#else
    renderer_->Draw(frame);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!renderer_->ReadPixels(pixels, w, h)) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_RWops* out = shot ? MemoryWriter(png) : nullptr;
    bool ok = out && IMG_SavePNG_RW(shot, out, 1) == 0;
    if (!ok) {
        Debug::LogError(std::string("cannot make the screenshot: ") + IMG_GetError());
        png.clear();
    }
    if (shot) SDL_FreeSurface(shot);
    return ok;
#endif
}

bool SdlPlatform::SaveScreenshot(const RenderFrame& frame, const std::string& path) {
    std::string png;
    if (!ScreenshotPng(frame, png)) return false;
    std::string fault = platform::WriteOutput(path, png);
    if (!fault.empty()) Debug::LogError(path + ": cannot write the screenshot (" + fault + ")");
    return fault.empty();
}

void SdlPlatform::ToggleFullscreen() {
    if (!window_) return;
    // Tested first because a window covering the display has no full-screen flag; by its flags
    // alone it would look like a normal window and be covered a second time.
    if (coverDisplay_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        coverDisplay_ = false;
    } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        if (SDL_SetWindowFullscreen(window_, 0) != 0)
            Debug::LogWarning(std::string("cannot leave full screen: ") + SDL_GetError());
    } else if (!x11::HasWindowManager(window_)) {
        // Nobody would carry out a full-screen request: a borderless window covers the display.
        SDL_Rect bounds;
        // SDL gives a negative index on failure, which becomes display 0. The bounds are read
        // before anything changes, so the early return leaves the window as it was.
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
            Debug::LogWarning(std::string("cannot switch full screen: ") + SDL_GetError());
            return;
        }
        // Saved before the border, position and size change, since leaving this mode restores
        // exactly these values.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        coverDisplay_ = true;
    } else if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Debug::LogWarning(std::string("cannot switch full screen: ") + SDL_GetError());
    }
    // Does not wait for SDL's resize event; if the window system takes more steps, the countdown
    // in PollEvents picks them up.
    UpdateMapping();
    RedrawWhole();
}

void SdlPlatform::RedrawWhole() {
    // For a second the size is checked and every frame is drawn whole: some OpenGL drivers take a
    // frame or two to follow a new window size, and until then a frame shown once could stay
    // half drawn.
    settling_ = 60;
}

bool SdlPlatform::fullscreen() const {
    return window_ && (coverDisplay_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
}

// True means the request was handed over, not that a page was shown: the opener's exit status is
// not looked at. Headless runs also get true, so callers behave as they would with a desktop.
bool SdlPlatform::OpenURL(const std::string& url) {
    if (url.empty()) {
        Debug::LogWarning("OpenURL: empty address ignored");
        return false;
    }
    if (!options_.openAddresses) {
        Debug::Log("OpenURL: " + url + " (not opened: running headless)");
        return true;
    }
#ifdef __EMSCRIPTEN__
    // A new tab; the game's page stays where it is.
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::LogWarning("OpenURL: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
#else
    // The address is one argv entry of the opener: no shell ever sees it.
    std::string program = options_.opener;
    // The spawn call wants mutable strings and a null at the end of the list. The program name is
    // a local copy for that reason.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Looks the program up in PATH and returns an error number directly, 0 meaning it was started.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogWarning("OpenURL: cannot start " + program + " for " + url);
        return false;
    }
    // Kept so that ReapOpeners can collect the child later; otherwise it would stay a zombie after
    // it exits.
    openers_.push_back(pid);
    return true;
#endif
}

void SdlPlatform::ReapOpeners() {
#ifndef __EMSCRIPTEN__
    // With WNOHANG waitpid returns 0 for a child still running, its pid once it has ended and -1
    // if there is no such child. The last two both drop the entry, and the call never blocks a
    // frame.
    std::erase_if(openers_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
#endif
}

}  // namespace engine
