// The one small interface between the engine and the machine: events in, pictures and sound out.
#pragma once
#include <string>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

struct RenderFrame;
class AudioBackend;

class Platform {
public:
    virtual ~Platform() = default;
    // Fills this frame's input events; returns false once the user asked to quit (window closed).
    virtual bool PollEvents(InputEvents& events) = 0;
    // Screen size in pixels (Screen.width, Screen.height).
    virtual Vector2 ScreenSize() const = 0;
    virtual void Render(const RenderFrame& frame) = 0;
    // Null when there is no sound output.
    virtual AudioBackend* audio() { return nullptr; }
    // Hands an address to the desktop's opener; returns false when that failed.
    virtual bool OpenURL(const std::string& url) = 0;
    // Seconds of real time, for frame pacing.
    virtual double Now() const = 0;
    virtual bool headless() const { return true; }
    // Full screen as the player asks for it from the game's own settings (F11 goes straight to the
    // window); a platform without a screen keeps the wish and shows nothing of it.
    virtual bool fullscreen() const { return fullscreenWish_; }
    virtual void SetFullscreen(bool on) { fullscreenWish_ = on; }
    // False while nobody can see the game (its window minimized or hidden): the engine then tells
    // the behaviours the application is paused.
    virtual bool visible() const { return true; }
    // False when nobody will look at the frames: the engine then skips building them.
    virtual bool drawsFrames() const { return true; }

private:
    bool fullscreenWish_ = false;
};

}  // namespace engine
