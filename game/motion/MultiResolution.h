// MultiResolution: widens or narrows an object laid out for a 480 x 800 portrait screen to the
// screen's actual shape.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

class MultiResolution : public engine::Behaviour {
public:
    static constexpr float BASE_WIDTH = 480;
    static constexpr float BASE_HEIGHT = 800;

    engine::Ref<engine::Transform> m_tranform;
    float baseRatio = 0;
    float percentScale = 0;

    void Start() override;
    void setScale();
};
