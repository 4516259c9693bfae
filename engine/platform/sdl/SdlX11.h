// What only the X server can tell about a window. SDL keeps its own idea of the window's size,
// which a full-screen request changes at once even where no window manager carries it out.
#pragma once

struct SDL_Window;

namespace engine::x11 {

// The window's size as the X server has it; false when the window is not an X11 window.
bool RealWindowSize(SDL_Window* window, int& w, int& h);
// True when a window manager that follows the desktop conventions (EWMH) runs on the window's
// screen, so that it carries out full-screen requests; true as well when the window is not on X11.
bool HasWindowManager(SDL_Window* window);

}  // namespace engine::x11
