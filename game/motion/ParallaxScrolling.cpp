#include "game/motion/ParallaxScrolling.h"

#include "engine/GameObject.h"

void ParallaxScrolling::Start() {
    rectTransform = GetComponent<engine::RectTransform>();
}

void ParallaxScrolling::Update() {
    engine::Vector3 local = transform()->localPosition();
    engine::Vector2 at = rectTransform ? rectTransform->anchoredPosition() : engine::Vector2{local.x, local.y};
    // A fixed step per frame: the game asks for 60 frames per second.
    engine::Vector2 p = at + Velocity / 60.0f;
    if (VerticalParallax) {
        if (p.x < VerticalLimit.x)
            p.x = VerticalLimit.y;
        else if (p.x > VerticalLimit.y)
            p.x = VerticalLimit.x;
    } else {
        // The same wrap on the other axis, between the horizontal limits.
        if (p.y < HorizontalLimit.x)
            p.y = HorizontalLimit.y;
        else if (p.y > HorizontalLimit.y)
            p.y = HorizontalLimit.x;
    }
    if (rectTransform)
        rectTransform->SetAnchoredPosition(p);
    else
        transform()->SetLocalPosition({p.x, p.y, local.z});
}
