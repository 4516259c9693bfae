// What only the X server can tell about a window. SDL keeps its own idea of the window's size,
// which a full-screen request changes at once even where no window manager carries it out.
#pragma once
#include <functional>

struct SDL_Window;

namespace engine::x11 {

// The window's size as the X server has it; false when the window is not an X11 window.
bool RealWindowSize(SDL_Window* window, int& w, int& h);
// True when a window manager that follows the desktop conventions (EWMH) runs on the window's
// screen, so that it carries out full-screen requests; true as well when the window is not on X11.
bool HasWindowManager(SDL_Window* window);

// Runs show(), which puts the window's surface on screen through SDL, without waiting there for
// the X server to have taken the pixels in (SDL waits for a reply after every update). The server
// is asked to report back instead; WaitUntilShown waits, before the surface is drawn into again,
// only when that report has not come yet. Anywhere but on X11 show() simply runs.
void ShowWithoutWaiting(SDL_Window* window, const std::function<void()>& show);
void WaitUntilShown();
// How many updates went out without a wait, and how often WaitUntilShown still had to wait.
long long UpdatesShownWithoutWaiting();
long long WaitsForTheServer();

}  // namespace engine::x11
