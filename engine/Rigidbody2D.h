// Rigidbody2D: a Box2D body that moves its object. Dynamic bodies fall and take forces; kinematic
// ones follow their transform, which code moves. Settings are accessors because they mirror the
// live body (its velocity changes as it moves).
#pragma once
#include "engine/Behaviour.h"
#include "engine/Math.h"

class b2Body;

namespace engine {

class Collider2D;
class Physics2D;

enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Behaviour {
public:
    ~Rigidbody2D() override;

    bool isKinematic() const { return kinematic_; }
    // Turning kinematic also stops the body, so code that takes it over starts from rest.
    void SetKinematic(bool kinematic);
    // The body's mass whatever its colliders' sizes; the rotational inertia follows their shapes.
    float mass() const { return mass_; }
    void SetMass(float mass);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // Force acts over the next fixed step only (velocity changes by force x step / mass); Impulse
    // changes the velocity by impulse / mass at once. Kinematic bodies and inactive objects ignore both.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

    // True while the body is in the world (its object active and the component enabled).
    bool simulated() const { return body_ != nullptr; }
    b2Body* body() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    friend class Collider2D;
    void PushTransform();
    void PullTransform();
    void RefreshMass();

    Physics2D* physics_ = nullptr;
    b2Body* body_ = nullptr;
    bool kinematic_ = false;
    bool freezeRotation_ = false;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    // Held while there is no body yet (set inside a prefab builder), handed to it when it is made.
    Vector2 velocity_{};
    float angularVelocity_ = 0;
    Vector2 pendingForce_{};
    // The transform's world placement as last pushed to or pulled from Box2D, to notice code moving it.
    Vector2 seenPosition_{};
    float seenAngle_ = 0;
    long long seenStamp_ = -1;  // the transform's world stamp when seenPosition_ was compared
    // The body's placement right after the last push, to notice Box2D moving it.
    Vector2 bodyPosition_{};
    float bodyAngle_ = 0;
};

}  // namespace engine
