// CustomToggle: a two-state control that shows one group of objects when on and another when off,
// and tells its listeners the new state whenever it is flipped or set.
#pragma once
#include "engine/Behaviour.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

class CustomToggle : public engine::Behaviour {
public:
    using myToggleEvent = engine::UIEvent<bool>;

    bool toggleState = false;
    engine::Ref<engine::GameObject> OnGroup, OffGroup;
    myToggleEvent toggleDelegate;

    void Toggle();
    void SetToggle(bool enable);

private:
    void ShowGroups();
};
