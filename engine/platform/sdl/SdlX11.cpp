/*
 * Asks the X server directly, through the display and window handles that SDL hands out. Both
 * queries go through X11Info first; when it fails, the size query returns false and the window
 * manager query returns true. Builds of SDL without X11 get stubs with the same answers.
 */
#include "engine/platform/sdl/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL needs the caller's version in info before it will fill the rest.
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool RealWindowSize(SDL_Window* window, int& w, int& h) {
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    w = attributes.width;
    h = attributes.height;
    return true;
}

bool HasWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return true;
    Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The True above means look up only, so zero says no client has named this property and none
    // can have set it.
    if (check == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

#else
bool RealWindowSize(SDL_Window*, int&, int&) {
    return false;
}
bool HasWindowManager(SDL_Window*) {
    return true;
}
#endif

}  // namespace engine::x11
