/*
 * Puts an object's shape into the Box2D world and keeps it in step with the transform. Attach
 * makes the fixture on the object's Rigidbody2D, or on a static body owned here, and Release takes
 * it out again. Refresh rebuilds the fixture when the fields or the scale differ from key_, and
 * otherwise only moves an owned body. OnEnable must have set physics_ before Attach can run.
 */
#include "engine/Collider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Rigidbody2D.h"

namespace engine {
namespace {
long long nextSerial = 0;
}

Collider2D::Collider2D() : serial_(++nextSerial) {}

Collider2D::~Collider2D() {
    Release();
}

void Collider2D::OnEnable() {
    physics_ = &Engine::Current().physics();
    Attach();
}

void Collider2D::OnDisable() {
    Release();
}

Collider2D::ShapeKey Collider2D::currentKey() const {
    Vector3 s = transform()->lossyScale();
    return {offset, extent(), {s.x, s.y}, isTrigger};
}

Collider2D::ShapeKey Collider2D::currentKey(long long stamp) const {
    // The scale only moves with the placement; the shape's own fields may change at any time.
    if (stamp != seenStamp_) return currentKey();
    return {offset, extent(), key_.scale, isTrigger};
}

void Collider2D::Attach() {
    Release();
    Rigidbody2D* rb = GetComponent<Rigidbody2D>();
    // A Rigidbody2D without a Box2D body counts as none, and the shape gets a static body.
    if (rb && !rb->body_) rb = nullptr;
    b2Body* body;
    if (rb) {
        body = rb->body_;
    } else {
        Transform* t = transform();
        Vector3 p = t->position();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = {p.x, p.y};
        def.angle = t->eulerZ() * kDeg2Rad;
        ownBody_ = body = physics_->world().CreateBody(&def);
        seenPosition_ = p.xy();
        seenAngle_ = t->eulerZ();
    }
    key_ = currentKey();
    b2FixtureDef def;
    def.isSensor = isTrigger;
    def.density = 1.0f;  // only the shape of the mass matters; Rigidbody2D rescales it to its mass
    def.friction = 0.4f;
    // Leads from the fixture back to this collider.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = CreateFixture(body, def, key_.scale);
    attached_ = rb;
    if (rb) rb->RefreshMass();
    physics_->Add(this);
}

void Collider2D::Release() {
    if (physics_) physics_->Remove(this);
    // Makes a second Release harmless, such as the destructor's after OnDisable.
    if (!fixture_) return;
    if (ownBody_) {
        // Box2D destroys a body's fixtures along with it, so fixture_ needs no call of its own.
        physics_->world().DestroyBody(ownBody_);
    } else if (attached_ && attached_->body_) {
        attached_->body_->DestroyFixture(fixture_);
        attached_->RefreshMass();
    }
    Forget();
}

void Collider2D::Forget() {
    fixture_ = nullptr;
    ownBody_ = nullptr;
    attached_ = nullptr;
}

void Collider2D::Refresh() {
    if (!fixture_) return;
    Transform* t = transform();
    const long long stamp = t->worldStamp();
    if (!(currentKey(stamp) == key_)) {
        Attach();
        return;
    }
    if (ownBody_ && stamp != seenStamp_) {
        Vector3 p = t->position();
        float angle = t->eulerZ();
        // A new stamp need not mean a move in the plane; Box2D is told only when x, y or the angle
        // differs.
        if (p.x != seenPosition_.x || p.y != seenPosition_.y || angle != seenAngle_) {
            ownBody_->SetTransform({p.x, p.y}, angle * kDeg2Rad);
            seenPosition_ = p.xy();
            seenAngle_ = angle;
        }
    }
    seenStamp_ = stamp;
}

bool Collider2D::OverlapPoint(Vector2 point) {
    if (!fixture_) return false;
    Refresh();
    if (attached_) attached_->PushTransform();
    // Refresh may have replaced the fixture, so the member is read afresh.
    return fixture_ && fixture_->TestPoint({point.x, point.y});
}

}  // namespace engine
