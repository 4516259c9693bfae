// CustomToggle: flipping or setting the state, showing its groups and raising the event.
#include "game/scenes/CustomToggle.h"

void CustomToggle::Toggle() {
    SetToggle(!toggleState);
}

void CustomToggle::SetToggle(bool enable) {
    toggleState = enable;
    ShowGroups();
    // Raised even when the state did not change, so listeners can be brought in line by setting it.
    toggleDelegate.Invoke(toggleState);
}

void CustomToggle::ShowGroups() {
    if (OnGroup) OnGroup->SetActive(toggleState);
    if (OffGroup) OffGroup->SetActive(!toggleState);
}
