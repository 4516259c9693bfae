// PlayerSettings: the choices of the settings screen that belong to no other owner (the sound
// player keeps its switches and volumes, the adverts their switch): whether colour bubbles carry
// a symbol. Kept as texts in the engine's settings store, beside everything else it holds.
#pragma once

namespace PlayerSettings {
constexpr const char* COLOUR_SYMBOLS_KEY = "COLOUR_SYMBOLS";  // "on" or "off"; off when never set

bool ColourSymbolsOn();
// Stores the choice and saves the settings store at once.
void SetColourSymbols(bool on);
}  // namespace PlayerSettings
