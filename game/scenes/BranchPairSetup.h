// BranchPairSetup: the map builder. It numbers the map's level buttons 1 to 120 in map order and
// lets each fill itself in, a batch of buttons a frame, then tells the map it is ready.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class SelectLevel;

class BranchPairSetup : public engine::Behaviour {
public:
    static constexpr int MAXLEVEL = 120;
    // Buttons filled in one frame. A button costs a few microseconds (two store reads, a text), so
    // a batch this size stays far inside a frame; the loading picture covers the map meanwhile,
    // and the fewer frames the building takes, the sooner the player sees the map.
    static constexpr size_t BUTTONS_PER_FRAME = 120;
    // Buttons numbered since the last reset, 0 to MAXLEVEL; counts across scenes.
    static inline int BtnCounter = 0;

    // Set in the scene: the level buttons in map order (at least MAXLEVEL).
    std::vector<engine::Ref<SelectLevel>> ButtonList;

    engine::Routine StartLoad();
    void StartSetupMap();
    // Before every load of the map, so that it numbers its buttons from 1 again.
    static void ResetAllValue();
};
