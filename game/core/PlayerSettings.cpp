/*
 * Keeps the colour symbol switch as text in the engine's settings; anything but "on" reads as off.
 */
#include "game/core/PlayerSettings.h"

#include "engine/Storage.h"

namespace PlayerSettings {

bool ColourSymbolsOn() {
    return engine::Settings::GetString(COLOUR_SYMBOLS_KEY, "off") == "on";
}

void SetColourSymbols(bool on) {
    engine::Settings::SetString(COLOUR_SYMBOLS_KEY, on ? "on" : "off");
    engine::Settings::Save();
}

}  // namespace PlayerSettings
