/*
 * Keeps the transforms and a Box2D world in step and finds the colliders under a point. Bodies and
 * colliders are listed by plain pointers, which own nothing, so each must be removed before it is
 * destroyed. Both stepping and querying push transforms into the world first; a step then pulls
 * the results back.
 */
#include "engine/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody2D.h"

namespace engine {

Physics2D::Physics2D() : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {}
Physics2D::~Physics2D() = default;

Vector2 Physics2D::gravity() const {
    b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}
void Physics2D::SetGravity(Vector2 g) {
    world_->SetGravity({g.x, g.y});
}

int Physics2D::bodyCount() const {
    return world_->GetBodyCount();
}

void Physics2D::Add(Rigidbody2D* body) {
    if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) bodies_.push_back(body);
}
void Physics2D::Remove(Rigidbody2D* body) {
    std::erase(bodies_, body);
}
void Physics2D::Add(Collider2D* collider) {
    if (std::find(colliders_.begin(), colliders_.end(), collider) == colliders_.end()) colliders_.push_back(collider);
}
void Physics2D::Remove(Collider2D* collider) {
    std::erase(colliders_, collider);
}

void Physics2D::SyncTransforms() {
    for (Rigidbody2D* b : bodies_) b->PushTransform();
    // A collider whose shape changed is put on its body again, which moves it to the end of the
    // list: the walk goes over a copy, so that no other collider is skipped.
    syncing_.assign(colliders_.begin(), colliders_.end());
    for (Collider2D* c : syncing_) c->Refresh();
}

void Physics2D::Step(float dt) {
    SyncTransforms();
    // 8 velocity and 3 position iterations of Box2D's solver; more would cost time for stiffer
    // contacts.
    world_->Step(dt, 8, 3);
    for (Rigidbody2D* b : bodies_) b->PullTransform();
}

namespace {
struct PointQuery : b2QueryCallback {
    b2Vec2 point;
    int layerMask = ~0;
    std::vector<Collider2D*> hits;
    bool ReportFixture(b2Fixture* fixture) override {
        auto* c = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        // The world query matches bounding boxes only, so the exact shape is tested here.
        // Returning true keeps the query going to the next fixture.
        if (!c || !fixture->TestPoint(point)) return true;
        int layer = c->gameObject()->layer;
        // Layer 5 needs the mask bit of value 32. A layer outside 0..31 has no bit, so the mask
        // doesn't filter it and the shift stays defined.
        if (layer >= 0 && layer < 32 && !(layerMask & (1 << layer))) return true;
        hits.push_back(c);
        return true;
    }
};
}  // namespace

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    SyncTransforms();
    PointQuery q;
    q.point = {point.x, point.y};
    q.layerMask = layerMask;
    constexpr float e = 1e-4f;
    b2AABB box;
    box.lowerBound = {point.x - e, point.y - e};
    box.upperBound = {point.x + e, point.y + e};
    world_->QueryAABB(&q, box);
    std::sort(q.hits.begin(), q.hits.end(), [](const Collider2D* a, const Collider2D* b) {
        float za = a->transform()->position().z, zb = b->transform()->position().z;
        // Equal depths fall back to the serial, so the order doesn't depend on how the world walks
        // its fixtures.
        return za != zb ? za < zb : a->serial() < b->serial();
    });
    // hits is a member of a local, which a plain return would copy.
    return std::move(q.hits);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto hits = OverlapPointAll(point, layerMask);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace engine
