// 2D physics on Box2D. (Being filled in: bodies, colliders, forces, point overlap.)
#pragma once
#include <memory>

namespace engine {

class Physics2D {
public:
    Physics2D();
    ~Physics2D();
    void Step(float dt);
};

}  // namespace engine
