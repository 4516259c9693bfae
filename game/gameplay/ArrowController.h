// ArrowController: the aiming arrow beside the launcher, whose dots show where a shot will go.
#pragma once
#include "engine/Behaviour.h"

class ArrowController : public engine::Behaviour {
public:
    int currentID = -1;  // kind code whose colour the dots show

    void CreateDots();
    void UpdateDotColor(int id);
    void UpdateArrow(bool powerUp);
    void SetHighlightVisible(bool visible);
};
