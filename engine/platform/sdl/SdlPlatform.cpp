#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <chrono>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlRenderer.h"

#ifndef __EMSCRIPTEN__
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
    if (char* pref = SDL_GetPrefPath(nullptr, "bubble-rescue")) {
        std::string dir = pref;
        SDL_free(pref);
        if (!dir.empty() && dir.back() == '/') dir.pop_back();
        Storage::SetPlatformDataPath(dir);
    }
}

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

}  // namespace

SdlPlatform::SdlPlatform() : input_(std::make_unique<SdlInput>()), mapping_(std::make_unique<ScreenMapping>()) {}

std::unique_ptr<SdlPlatform> SdlPlatform::OpenWindow(const SdlOptions& options, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!HasDisplay()) return fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("no display: ") + SDL_GetError());
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->videoStarted_ = true;
    p->options_ = options;
    p->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!p->window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(p->window_, 96, 160);
    SDL_Renderer* r = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        Debug::Log(std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
        r = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) return fail(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) {
        p->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        p->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    }
    p->renderer_ = std::make_unique<SdlRenderer>(r, options.fonts);
    if (options.audio) p->audio_ = SdlAudioBackend::Open();
    p->UpdateMapping();
    UsePreferencePath();
    return p;
}

std::unique_ptr<SdlPlatform> SdlPlatform::Offscreen(const SdlOptions& options) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->options_ = options;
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
    p->UpdateMapping();
    UsePreferencePath();
    return p;
}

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
    renderer_->OutputSize(outW, outH);
    int winW = outW, winH = outH;
    if (window_) SDL_GetWindowSize(window_, &winW, &winH);
    m.windowW = std::max(1, winW);
    m.windowH = std::max(1, winH);
    m.pixelsPerPointX = float(outW) / m.windowW;
    m.pixelsPerPointY = float(outH) / m.windowH;
    m.viewport = Letterbox::Fit(outW, outH);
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
                break;
            case SdlInput::Action::None:
                break;
        }
    }
    return !quit_;
}

Vector2 SdlPlatform::ScreenSize() const {
    return {float(mapping_->viewport.w), float(mapping_->viewport.h)};
}

void SdlPlatform::Render(const RenderFrame&) {}

AudioBackend* SdlPlatform::audio() {
    return audio_.get();
}

double SdlPlatform::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SdlPlatform::Present(const RenderFrame& frame) {
    renderer_->Draw(frame);
    if (window_) SDL_RenderPresent(renderer_->sdl());
}

bool SdlPlatform::SaveScreenshot(const RenderFrame& frame, const std::string& path) {
#ifdef __EMSCRIPTEN__
    (void)frame;
    Debug::LogError(path + ": the page takes no screenshots (the browser can)");
    return false;
#else
    renderer_->Draw(frame);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!renderer_->ReadPixels(pixels, w, h)) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) Debug::LogError(path + ": cannot write the screenshot: " + IMG_GetError());
    if (shot) SDL_FreeSurface(shot);
    return ok;
#endif
}

void SdlPlatform::ToggleFullscreen() {
    if (!window_) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Debug::LogWarning(std::string("cannot switch full screen: ") + SDL_GetError());
    UpdateMapping();
}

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
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogWarning("OpenURL: cannot start " + program + " for " + url);
        return false;
    }
    openers_.push_back(pid);
    return true;
#endif
}

void SdlPlatform::ReapOpeners() {
#ifndef __EMSCRIPTEN__
    std::erase_if(openers_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
#endif
}

}  // namespace engine
