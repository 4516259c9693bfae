// BoxCollider2D: an axis-aligned (in the object's frame) rectangle of the given size around the offset.
#pragma once
#include "engine/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};  // local units, scaled with the object

protected:
    b2Fixture* CreateFixture(b2Body* body, b2FixtureDef& def, Vector2 scale) const override;
    Vector2 extent() const override { return size; }
};

}  // namespace engine
