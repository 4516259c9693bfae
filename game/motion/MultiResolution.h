// MultiResolution: widens or narrows an object laid out for the portrait canvas to the
// screen's actual shape.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/Transform.h"

class MultiResolution : public engine::Behaviour {
public:
    // The screen the object was laid out for: the game's design canvas.
    static float BASE_WIDTH() { return engine::DesignCanvasSize().x; }
    static float BASE_HEIGHT() { return engine::DesignCanvasSize().y; }

    engine::Ref<engine::Transform> m_tranform;
    float baseRatio = 0;
    float percentScale = 0;  // screen width over the width the design would have at its height

    void Start() override;
    // A desktop window may change its shape at any time: the object follows it.
    void Update() override;
    void setScale();

private:
    engine::Vector3 laidOut_;  // the object's scale as the scene made it
    engine::Vector2 fittedTo_;
};
