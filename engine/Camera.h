// Orthographic camera; the main camera is the one tagged "MainCamera" (or the first made).
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
public:
    Camera();
    ~Camera() override;
    float orthographicSize = 5.0f;  // half the visible height in world units
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

    static Camera* main();
    float aspect() const;  // screen width / height
    // Half the height seen: orthographicSize at the design canvas's shape, more on a screen taller
    // than it (the canvas grows by as much), so the design's full width stays in view.
    float viewHalfHeight() const;
    // Half the width of the design canvas's view: the play field's, whatever the screen's shape.
    float designHalfWidth() const;
    // Screen pixels (origin bottom left) to world units; z of the result is the camera's z + screen z.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace engine
