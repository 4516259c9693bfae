/*
 * Carries the window's size and full-screen state between runs as text in the settings store. Read
 * is for before the window opens, Keep for after the run, when the opening state can be compared
 * with the last one.
 */
#include "app/WindowSettings.h"

#include <string>

#include "app/CommandLine.h"
#include "engine/Log.h"
#include "engine/Storage.h"

using engine::Settings;

WindowChoice WindowSettings::Read() {
    WindowChoice choice;
    if (Settings::HasKey(SIZE_KEY)) {
        const std::string size = Settings::GetString(SIZE_KEY);
        if (!ParseWindowSize(size, choice.width, choice.height))
            engine::Debug::LogWarning(Settings::FilePath() + ": " + SIZE_KEY + " '" + size +
                                      "' is not a window size like 480x800 (64 to 8192 each); the window fits the "
                                      "display instead");
    }
    if (Settings::HasKey(FULLSCREEN_KEY)) {
        const std::string state = Settings::GetString(FULLSCREEN_KEY);
        if (state == "on")
            choice.fullscreen = true;
        else if (state != "off")
            engine::Debug::LogWarning(Settings::FilePath() + ": " + FULLSCREEN_KEY + " '" + state +
                                      "' is neither on nor off; the window opens as a window");
    }
    return choice;
}

void WindowSettings::Keep(int windowedW, int windowedH, int openedW, int openedH, bool openedFullscreen,
                          bool fullscreen) {
    bool changed = false;
    // Text the store already holds is not written again. If "on" is stored but the run opened as a
    // window, switching to full screen changes nothing and saves nothing.
    auto set = [&](const char* key, const std::string& value) {
        if (Settings::HasKey(key) && Settings::GetString(key) == value) return;
        Settings::SetString(key, value);
        changed = true;
    };
    // A size without a positive width and height is never stored. Opened at 480 x 800 and left at
    // 600 x 1000, the window stores "600x1000".
    if (windowedW > 0 && windowedH > 0 && (windowedW != openedW || windowedH != openedH))
        set(SIZE_KEY, std::to_string(windowedW) + "x" + std::to_string(windowedH));
    if (fullscreen != openedFullscreen) set(FULLSCREEN_KEY, fullscreen ? "on" : "off");
    if (changed) Settings::Save();
}
