#include "engine/platform/sdl/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#endif

namespace engine::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// An update of the window that went out without SDL's wait: the request after which the server
// sends us the report, on which display.
struct Unconfirmed {
    Display* display = nullptr;
    unsigned long request = 0;
};
Unconfirmed unconfirmed;
long long shownWithoutWaiting = 0, waitedForServer = 0;
// Set on the thread that shows the window while SDL updates it; the window and the report's name.
thread_local Display* showingOn = nullptr;
thread_local ::Window showingWindow = 0;
thread_local Atom reportAtom = 0;

using SyncFunction = int (*)(Display*, Bool);
SyncFunction RealSync() {
    static const SyncFunction real = reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, "XSync"));
    return real;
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

void ShowWithoutWaiting(SDL_Window* window, const std::function<void()>& show) {
    SDL_SysWMinfo info;
    if (!RealSync() || !X11Info(window, info)) {
        show();
        return;
    }
    // The report's name, asked of each display once (an atom is the server's).
    static Display* named = nullptr;
    static Atom atom = 0;
    if (named != info.info.x11.display) {
        atom = XInternAtom(info.info.x11.display, "_BUBBLE_RESCUE_SHOWN", False);
        named = info.info.x11.display;
    }
    WaitUntilShown();  // at most one update out at a time
    showingOn = info.info.x11.display;
    showingWindow = info.info.x11.window;
    reportAtom = atom;
    show();
    showingOn = nullptr;
}

void WaitUntilShown() {
    if (!unconfirmed.display) return;
    // Every event carries the number of the last request the server had carried out, and Xlib
    // keeps the highest it has read: the report, read by SDL's event pump, says the update is in.
    if (LastKnownRequestProcessed(unconfirmed.display) < unconfirmed.request) {
        RealSync()(unconfirmed.display, False);
        ++waitedForServer;
    }
    unconfirmed = {};
}

long long UpdatesShownWithoutWaiting() {
    return shownWithoutWaiting;
}
long long WaitsForTheServer() {
    return waitedForServer;
}
#else
void ShowWithoutWaiting(SDL_Window* window, const std::function<void()>& show) {
    show();
}
void WaitUntilShown() {}
long long UpdatesShownWithoutWaiting() {
    return 0;
}
long long WaitsForTheServer() {
    return 0;
}
bool RealWindowSize(SDL_Window*, int&, int&) {
    return false;
}
bool HasWindowManager(SDL_Window*) {
    return true;
}
#endif

}  // namespace engine::x11

#if defined(SDL_VIDEO_DRIVER_X11)
// SDL puts the window's surface on screen with shared-memory image requests and then waits for a
// reply from the server (XSync), so that the surface is not drawn into while the server still
// reads it: a round trip to the X server and back in every frame. This program's own XSync stands
// in for Xlib's, which it calls for everybody else; during ShowWithoutWaiting it sends the
// requests on their way with a request for a report behind them, and WaitUntilShown makes sure
// the report came before the surface is drawn into again.
extern "C" int XSync(Display* display, Bool discard) {
    using namespace engine::x11;
    if (showingOn == display && !discard) {
        XEvent report{};
        report.xclient.type = ClientMessage;
        report.xclient.window = showingWindow;
        report.xclient.message_type = reportAtom;
        report.xclient.format = 32;
        // With no event mask the event goes to the client that made the window: this one.
        XSendEvent(display, showingWindow, False, NoEventMask, &report);
        unconfirmed = {display, NextRequest(display) - 1};
        XFlush(display);
        ++shownWithoutWaiting;
        return 1;
    }
    SyncFunction real = RealSync();
    return real ? real(display, discard) : 0;
}
#endif
