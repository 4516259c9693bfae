// windowtime: starts a program on the current X display and measures, from the moment it is
// started, when its first window is mapped and when that window first shows a picture (any pixel
// of a coarse grid that is not black). Prints both in milliseconds; the program is then ended.
//   windowtime [--timeout SECONDS] -- PROGRAM [ARGS...]
// Watching from outside needs nothing from the program, so a build without its own figures is
// measured the same way.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The window may be gone between the event and the look at it: that is not a fault here.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// True when some pixel of a 16 x 16 grid over the window is not black.
bool ShowsPicture(Display* display, Window window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable || a.width < 2 || a.height < 2)
        return false;
    XImage* image = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool lit = false;
    for (int gy = 0; gy < 16 && !lit; ++gy)
        for (int gx = 0; gx < 16 && !lit; ++gx) {
            int x = (2 * gx + 1) * a.width / 32, y = (2 * gy + 1) * a.height / 32;
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) lit = true;
        }
    XDestroyImage(image);
    return lit;
}

}  // namespace

int main(int argc, char** argv) {
    double timeoutS = 10;
    int first = 1;
    for (; first < argc; ++first) {
        std::string a = argv[first];
        if (a == "--timeout" && first + 1 < argc)
            timeoutS = std::atof(argv[++first]);
        else if (a == "--") {
            ++first;
            break;
        } else {
            std::fprintf(stderr, "usage: windowtime [--timeout SECONDS] -- PROGRAM [ARGS...]\n");
            return 2;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: windowtime [--timeout SECONDS] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "windowtime: cannot open the display '%s'\n", getenv("DISPLAY") ? getenv("DISPLAY") : "");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    double start = NowMs();
    pid_t child = fork();
    if (child == 0) {
        dup2(2, 1);  // the program's own output stays out of the figures
        execvp(argv[first], argv + first);
        std::perror(argv[first]);
        _exit(127);
    }
    // Every window mapped so far, with when: a program may map a window of its own before the
    // one that shows the game (a graphics driver's probe), so the one that lights up counts.
    std::vector<std::pair<Window, double>> windows;
    double mapped = -1, picture = -1;
    while (NowMs() - start < timeoutS * 1000 && picture < 0) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify) windows.push_back({e.xmap.window, NowMs() - start});
        }
        for (auto [window, when] : windows)
            if (ShowsPicture(display, window)) {
                picture = NowMs() - start;
                mapped = when;
                break;
            }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "windowtime: the program ended before it showed a picture\n");
            return 1;
        }
        usleep(500);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (picture < 0) {
        std::fprintf(stderr, "windowtime: no picture within %.0f s\n", timeoutS);
        return 1;
    }
    std::printf("mapped %.1f ms, picture %.1f ms\n", mapped, picture);
    return 0;
}
