#include "game/board/ColourSymbol.h"

#include <algorithm>

#include "game/core/PlayerSettings.h"

std::vector<ColourSymbol*>& ColourSymbol::Shown() {
    // Only enabled symbols are listed, so a setting change touches what is on screen and nothing else.
    static std::vector<ColourSymbol*> shown;
    return shown;
}

void ColourSymbol::OnEnable() {
    Shown().push_back(this);
    Show(PlayerSettings::ColourSymbolsOn());
}

void ColourSymbol::OnDisable() {
    Leave();
}

void ColourSymbol::OnDestroy() {
    Leave();
}

void ColourSymbol::Leave() {
    auto& shown = Shown();
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
}

void ColourSymbol::Show(bool on) {
    if (symbol) symbol->enabled = on;
}

void ColourSymbol::FollowSetting() {
    bool on = PlayerSettings::ColourSymbolsOn();
    for (ColourSymbol* s : Shown()) s->Show(on);
}
