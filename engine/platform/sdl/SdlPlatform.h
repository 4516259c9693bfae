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

struct SdlOptions {
    // Window size in points, or the surface in pixels.
    int width = int(CanvasSize().x), height = int(CanvasSize().y);
    std::string title = "Bubble Rescue";
    FontFiles fonts;
    bool audio = true;
    std::string opener = "xdg-open";  // program that opens addresses
    bool openAddresses = true;        // false: OpenURL only logs (headless runs start no programs)
};

class SdlPlatform : public Platform {
public:
    // Opens the window; null with *error set when no display can show it.
    static std::unique_ptr<SdlPlatform> OpenWindow(const SdlOptions& options, std::string* error = nullptr);
    // Draws into a surface with the software renderer; needs no display. Silent.
    static std::unique_ptr<SdlPlatform> Offscreen(const SdlOptions& options);
    ~SdlPlatform() override;

    bool PollEvents(InputEvents& events) override;
    Vector2 ScreenSize() const override;
    // The engine's render phase only marks a new frame: the loop draws once per displayed frame.
    void Render(const RenderFrame& frame) override;
    AudioBackend* audio() override;
    bool OpenURL(const std::string& url) override;
    double Now() const override;
    bool headless() const override { return window_ == nullptr; }

    // Draws the frame and, in the window, shows it (waiting for the display's refresh with vsync).
    void Present(const RenderFrame& frame);
    // Draws the frame and writes the picture as a PNG; false (after a log line) on failure.
    bool SaveScreenshot(const RenderFrame& frame, const std::string& path);
    void ToggleFullscreen();
    bool vsync() const { return vsync_; }
    bool acceleratedRenderer() const { return accelerated_; }

    SdlRenderer& renderer() { return *renderer_; }
    const ScreenMapping& mapping() const { return *mapping_; }

private:
    SdlPlatform();
    void UpdateMapping();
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
    bool quit_ = false;
    bool videoStarted_ = false;
};

}  // namespace engine
