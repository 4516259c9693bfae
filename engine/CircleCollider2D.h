// CircleCollider2D: a circle of the given radius around the collider's offset.
#pragma once
#include "engine/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;  // local units; the larger of the object's x and y scales applies

protected:
    b2Fixture* CreateFixture(b2Body* body, b2FixtureDef& def, Vector2 scale) const override;
    Vector2 extent() const override { return {radius, radius}; }
};

}  // namespace engine
