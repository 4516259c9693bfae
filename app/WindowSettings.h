// WindowSettings: the window's size and full-screen choice as the player left them, kept in the
// settings store (settings.txt) from one run to the next.
#pragma once

struct WindowChoice {
    int width = 0, height = 0;  // 0 x 0: the player never sized the window (it fits the display)
    bool fullscreen = false;
};

namespace WindowSettings {
constexpr const char* SIZE_KEY = "WINDOW_SIZE";              // "WxH" in points
constexpr const char* FULLSCREEN_KEY = "WINDOW_FULLSCREEN";  // "on" or "off"

// What the settings hold; a value that does not read is left out after one log line.
WindowChoice Read();
// Keeps what the player changed in this run, and saves the settings when anything did: the size
// only when it is not the one the window opened with (a size the game fitted to the display is no
// choice of the player's, and a kept size that this display cannot hold stays for a larger one),
// full screen only when the player switched it (a run given --window-size opens as a window).
void Keep(int windowedW, int windowedH, int openedW, int openedH, bool openedFullscreen, bool fullscreen);
}  // namespace WindowSettings
