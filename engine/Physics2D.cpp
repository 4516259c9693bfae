#include "engine/Physics2D.h"

namespace engine {
Physics2D::Physics2D() = default;
Physics2D::~Physics2D() = default;
void Physics2D::Step(float) {}
}  // namespace engine
