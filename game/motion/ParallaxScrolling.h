// ParallaxScrolling: a decorative layer (clouds, hills) that drifts by a fixed step each frame and
// wraps to the other side when it leaves its range. On an interface object it moves the anchored
// position in canvas units; on a world object (hills behind a world-space cat) its local position.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/Ref.h"

class ParallaxScrolling : public engine::Behaviour {
public:
    engine::Vector2 Velocity;         // canvas units per second at 60 frames per second
    engine::Vector2 VerticalLimit;    // x range (low, high) when VerticalParallax is set
    engine::Vector2 HorizontalLimit;  // y range (low, high) otherwise
    bool VerticalParallax = true;
    engine::Ref<engine::RectTransform> rectTransform;  // found at start; none on a world object

    void Start() override;
    void Update() override;
};
