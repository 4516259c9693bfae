// Collider2D: the shape of an object in the 2D physics world. It rides on the object's Rigidbody2D
// when there is one; a collider without a body is static and simply follows its transform.
// Shape fields are plain values; a change is picked up at the next step or query.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Math.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class Physics2D;
class Rigidbody2D;

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    Vector2 offset{};        // centre of the shape in the object's local units
    bool isTrigger = false;  // sensed by queries, never pushes bodies

    // Whether the point (world units) lies inside this collider; false while the object is inactive.
    bool OverlapPoint(Vector2 point);
    Rigidbody2D* attachedRigidbody() const { return attached_; }
    // True while the shape is in the world.
    bool live() const { return fixture_ != nullptr; }
    long long serial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider2D();
    // Adds the shape to body; scale is the object's world scale, applied to sizes and offset.
    virtual b2Fixture* CreateFixture(b2Body* body, b2FixtureDef& def, Vector2 scale) const = 0;
    // The shape's own size parameters, watched for changes.
    virtual Vector2 extent() const = 0;

private:
    friend class Physics2D;
    friend class Rigidbody2D;
    struct ShapeKey {
        Vector2 offset, extent, scale;
        bool trigger = false;
        bool operator==(const ShapeKey&) const = default;
    };
    ShapeKey currentKey() const;
    // The same, reusing the scale last seen when the placement's stamp has not moved.
    ShapeKey currentKey(long long stamp) const;
    // Puts the shape on the object's body, or on a static body of its own.
    void Attach();
    void Release();
    // Drops the Box2D handles without touching Box2D (their body is going away).
    void Forget();
    void Refresh();

    Physics2D* physics_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;
    Rigidbody2D* attached_ = nullptr;
    ShapeKey key_;
    Vector2 seenPosition_{};
    float seenAngle_ = 0;
    long long seenStamp_ = -1;  // the transform's world stamp key_.scale and seenPosition_ belong to
    long long serial_ = 0;
};

}  // namespace engine
