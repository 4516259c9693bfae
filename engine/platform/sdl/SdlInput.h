// Turns SDL events into the engine's input events: the left mouse button and pointer, fingers as
// touches with small ids, and Escape / Backspace / the Android back key as the back key.
// Positions become game screen pixels: inside the letterbox, origin at the bottom left, y up.
#pragma once
#include <SDL.h>

#include <map>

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

private:
    int FingerId(SDL_FingerID finger, bool allocate);
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace engine
