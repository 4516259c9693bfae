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
    // Screen pixels (origin bottom left) to world units; z of the result is the camera's z + screen z.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace engine
