// LayerRender: puts its object's renderer, whatever kind it is, at a chosen sorting order.
#pragma once
#include "engine/Behaviour.h"

class LayerRender : public engine::Behaviour {
public:
    int sortingOrder = 20;
    void Start() override;
};
