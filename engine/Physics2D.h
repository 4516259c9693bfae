// 2D physics on Box2D: one world stepped at the engine's fixed rate, transforms synchronised with
// the bodies around each step, and the point-overlap query.
#pragma once
#include <memory>
#include <vector>

#include "engine/Math.h"

class b2World;

namespace engine {

class Collider2D;
class Rigidbody2D;

class Physics2D {
public:
    Physics2D();
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    Vector2 gravity() const;
    void SetGravity(Vector2 g);

    // One fixed step. Transforms that code moved since the last step go into Box2D first; bodies
    // that Box2D moved write their positions and rotations back afterwards.
    void Step(float dt);

    // The collider of an active object under the point; of several, the one with the lowest z
    // (nearest the camera), then the oldest. Triggers count. layerMask selects GameObject::layer bits.
    Collider2D* OverlapPoint(Vector2 point, int layerMask = ~0);
    // Every such collider, in the same order.
    std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = ~0);

    // Box2D bodies in the world, the static bodies of lone colliders included.
    int bodyCount() const;
    b2World& world() { return *world_; }

    // Pushes transforms moved by code (and changed collider shapes) into Box2D; queries do this first.
    void SyncTransforms();

    // Bookkeeping for the components: only enabled components of active objects are listed.
    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);
    const std::vector<Collider2D*>& colliders() const { return colliders_; }

private:
    std::unique_ptr<b2World> world_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Collider2D*> syncing_;  // the colliders being brought up to date
};

}  // namespace engine
