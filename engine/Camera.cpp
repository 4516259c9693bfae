/*
 * Registers each camera with the current Engine for its lifetime, picks the main one and converts
 * between screen pixels and world units. Both conversions use the same view rectangle, centred on
 * the transform's position, so one undoes the other while camera and screen stay unchanged.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Render.h"

namespace engine {

Camera::Camera() {
    Engine::Current().AddCamera(this);
}
Camera::~Camera() {
    // The engine may already be gone when a camera is destroyed.
    if (Engine::HasCurrent()) Engine::Current().RemoveCamera(this);
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Engine::Current().cameras()) {
        if (!c->alive() || !c->gameObject() || !c->gameObject()->activeInHierarchy()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        // Remembered as the fallback; the search goes on, since a tagged camera later in the list
        // still wins.
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const {
    Vector2 s = Engine::Current().platform().ScreenSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

float Camera::viewHalfHeight() const {
    const Vector2 design = DesignCanvasSize();
    // With size 5, a design height of 1000 and a canvas height of 1200, this gives 6.
    return design.y > 0 ? orthographicSize * CanvasSize().y / design.y : orthographicSize;
}

float Camera::designHalfWidth() const {
    const Vector2 design = DesignCanvasSize();
    return design.y > 0 ? orthographicSize * design.x / design.y : orthographicSize;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 s = Engine::Current().platform().ScreenSize();
    Vector3 c = transform()->position();
    float halfH = viewHalfHeight(), halfW = halfH * aspect();
    // Pixel x 0 lands on c.x - halfW, s.x / 2 on c.x and s.x on c.x + halfW.
    return {c.x + (screen.x / s.x * 2.0f - 1.0f) * halfW, c.y + (screen.y / s.y * 2.0f - 1.0f) * halfH, c.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector2 s = Engine::Current().platform().ScreenSize();
    Vector3 c = transform()->position();
    float halfH = viewHalfHeight(), halfW = halfH * aspect();
    return {((world.x - c.x) / halfW + 1.0f) * 0.5f * s.x, ((world.y - c.y) / halfH + 1.0f) * 0.5f * s.y,
            world.z - c.z};
}

}  // namespace engine
