/*
 * Builds the Box2D circle fixture from the scaled offset and radius.
 */
#include "engine/CircleCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

b2Fixture* CircleCollider2D::CreateFixture(b2Body* body, b2FixtureDef& def, Vector2 scale) const {
    b2CircleShape shape;
    shape.m_p = {offset.x * scale.x, offset.y * scale.y};
    // Scale (-2, 1) with radius 0.5 gives 1; a zero scale still leaves a positive radius.
    shape.m_radius = std::max(radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), 1e-4f);
    def.shape = &shape;
    return body->CreateFixture(&def);
}

}  // namespace engine
