// Turns SDL events into the engine's input events: the left mouse button and pointer, fingers as
// touches with small ids (a finger the system took away as a cancelled touch), and Escape /
// Backspace / the Android back key as the back key.
// Positions become game screen pixels: inside the letterbox, origin at the bottom left, y up.
#pragma once
#include <SDL.h>

#include <map>
#include <set>

#include "engine/Input.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace engine {

// How window coordinates relate to the game's screen.
struct ScreenMapping {
    float pixelsPerPointX = 1, pixelsPerPointY = 1;  // high-DPI: output pixels per window point
    int windowW = int(DesignCanvasSize().x), windowH = int(DesignCanvasSize().y);  // window size in points
    Letterbox viewport{0, 0, windowW, windowH};                                    // in output pixels

    // A window position in points.
    Vector2 FromWindowPoint(float x, float y) const;
    // A finger position, 0..1 across the window.
    Vector2 FromNormalized(float x, float y) const;
};

class SdlInput {
public:
    enum class Action { None, Quit, ToggleFullscreen, Resized, Exposed };
    // Appends what the event means for the game to out; returns what the platform has to do.
    Action Translate(const SDL_Event& event, const ScreenMapping& mapping, InputEvents& out);

    // SDL reports a finger the system took away (a browser's touchcancel) as lifted, which would
    // throw an aimed shot. The event below, queued just before SDL's own finger-up of that finger
    // (the page's touchcancel listener runs ahead of SDL's), makes that finger-up a cancel.
    static Uint32 TouchCancelEventType();
    static SDL_Event TouchCancelEvent(SDL_FingerID finger);

private:
    int FingerId(SDL_FingerID finger, bool allocate);
    std::map<SDL_FingerID, int> fingers_;
    std::set<SDL_FingerID> cancelled_;  // fingers whose next finger-up is a cancel
};

}  // namespace engine
