#include "engine/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <vector>

#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
    // Normally OnDisable has already removed the body; this covers a component freed without it.
    if (!body_) return;
    for (Collider2D* c : physics_->colliders())
        if (c->attached_ == this) c->Forget();
    physics_->Remove(this);
    physics_->world().DestroyBody(body_);
}

void Rigidbody2D::OnEnable() {
    physics_ = &Engine::Current().physics();
    Transform* t = transform();
    Vector3 p = t->position();
    b2BodyDef def;
    def.type = kinematic_ ? b2_kinematicBody : b2_dynamicBody;
    def.position = {p.x, p.y};
    def.angle = t->eulerZ() * kDeg2Rad;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.linearVelocity = {velocity_.x, velocity_.y};
    def.angularVelocity = angularVelocity_ * kDeg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = physics_->world().CreateBody(&def);
    seenPosition_ = p.xy();
    seenAngle_ = t->eulerZ();
    bodyPosition_ = seenPosition_;
    bodyAngle_ = def.angle;
    physics_->Add(this);
    // Colliders that went live before this body sit on static bodies of their own: move them here.
    for (Collider2D* c : gameObject()->GetComponents<Collider2D>())
        if (c->fixture_) c->Attach();
    RefreshMass();
    if (pendingForce_.x != 0 || pendingForce_.y != 0)
        body_->ApplyForceToCenter({pendingForce_.x, pendingForce_.y}, true);
    pendingForce_ = {};
}

void Rigidbody2D::OnDisable() {
    if (!body_) return;
    std::vector<Collider2D*> moved;
    for (Collider2D* c : physics_->colliders())
        if (c->attached_ == this) moved.push_back(c);
    for (Collider2D* c : moved) c->Release();
    physics_->Remove(this);
    physics_->world().DestroyBody(body_);
    body_ = nullptr;
    // A pooled object comes back at rest.
    velocity_ = {};
    angularVelocity_ = 0;
    pendingForce_ = {};
    // Removing just the body leaves its colliders in the world as static ones.
    for (Collider2D* c : moved)
        if (c->isActiveAndEnabled()) c->Attach();
}

void Rigidbody2D::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (kinematic) {
        velocity_ = {};
        angularVelocity_ = 0;
        pendingForce_ = {};
    }
    if (!body_) return;
    body_->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    if (kinematic) {
        body_->SetLinearVelocity({0, 0});
        body_->SetAngularVelocity(0);
    } else {
        RefreshMass();
        body_->SetAwake(true);
    }
}

void Rigidbody2D::SetMass(float mass) {
    mass_ = mass > 1e-4f ? mass : 1e-4f;
    RefreshMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) {
        body_->SetGravityScale(scale);
        body_->SetAwake(true);
    }
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (freeze) angularVelocity_ = 0;
    if (body_) {
        body_->SetFixedRotation(freeze);
        RefreshMass();
    }
}

Vector2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    // Box2D would still turn a fixed-rotation body that is given a spin.
    if (freezeRotation_) degreesPerSecond = 0;
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (kinematic_) return;
    if (!body_) {
        // Inside a prefab builder the body is made when the scope closes; an inactive object ignores forces.
        if (!gameObject() || !gameObject()->activeInHierarchy() || !enabled()) return;
        if (mode == ForceMode2D::Force)
            pendingForce_ += force;
        else
            velocity_ += force / mass_;
        return;
    }
    if (mode == ForceMode2D::Force)
        body_->ApplyForceToCenter({force.x, force.y}, true);
    else
        body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
}

void Rigidbody2D::RefreshMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Box2D derives mass from the fixtures' density; keep its centre and inertia shape, scaled to our mass.
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    float cc = b2Dot(md.center, md.center);
    float centralI = md.I - md.mass * cc;
    if (md.mass > 0 && centralI > 0)
        centralI *= mass_ / md.mass;
    else
        centralI = 0;
    md.mass = mass_;
    md.I = centralI > 0 ? centralI + mass_ * cc : 0;
    body_->SetMassData(&md);
}

void Rigidbody2D::PushTransform() {
    // A placement that has not moved since the last look needs no walk up the parents.
    Transform* t = transform();
    const long long stamp = t->worldStamp();
    if (stamp != seenStamp_) {
        Vector3 p = t->position();
        float angle = t->eulerZ();
        if (p.x != seenPosition_.x || p.y != seenPosition_.y || angle != seenAngle_) {
            body_->SetTransform({p.x, p.y}, angle * kDeg2Rad);
            body_->SetAwake(true);
            seenPosition_ = p.xy();
            seenAngle_ = angle;
        }
        seenStamp_ = stamp;
    }
    b2Vec2 bp = body_->GetPosition();
    bodyPosition_ = {bp.x, bp.y};
    bodyAngle_ = body_->GetAngle();
}

void Rigidbody2D::PullTransform() {
    b2Vec2 bp = body_->GetPosition();
    float ba = body_->GetAngle();
    if (bp.x == bodyPosition_.x && bp.y == bodyPosition_.y && ba == bodyAngle_) return;
    Transform* t = transform();
    t->SetPosition({bp.x, bp.y, t->position().z});
    if (ba != bodyAngle_) t->SetEulerZ(ba * kRad2Deg);
    seenPosition_ = t->position().xy();
    seenAngle_ = t->eulerZ();
    bodyPosition_ = {bp.x, bp.y};
    bodyAngle_ = ba;
}

}  // namespace engine
