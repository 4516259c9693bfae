// MultiResolution: widens or narrows an object laid out for the portrait canvas to the
// screen's actual shape.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/Transform.h"

class MultiResolution : public engine::Behaviour {
public:
    // The screen the object was laid out for: the game's logical canvas.
    static float BASE_WIDTH() { return engine::CanvasSize().x; }
    static float BASE_HEIGHT() { return engine::CanvasSize().y; }

    engine::Ref<engine::Transform> m_tranform;
    float baseRatio = 0;
    float percentScale = 0;

    void Start() override;
    void setScale();
};
