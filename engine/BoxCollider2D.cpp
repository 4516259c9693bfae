#include "engine/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

b2Fixture* BoxCollider2D::CreateFixture(b2Body* body, b2FixtureDef& def, Vector2 scale) const {
    // Box2D refuses degenerate polygons, so a zero size becomes a sliver.
    float hx = std::max(std::fabs(size.x * scale.x) * 0.5f, 1e-3f);
    float hy = std::max(std::fabs(size.y * scale.y) * 0.5f, 1e-3f);
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, {offset.x * scale.x, offset.y * scale.y}, 0.0f);
    def.shape = &shape;
    return body->CreateFixture(&def);
}

}  // namespace engine
