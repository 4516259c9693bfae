/*
 * Keeps a tree of local positions, angles and scales and derives world matrices from it.
 * localToWorld multiplies the parent's world matrix by the local one and caches the product until
 * worldDirty_ is set again; point conversions go through that cache or its inverse. World angle
 * and scale are instead gathered by walking up the parents, adding the z angles and multiplying
 * the scales, which ignores turns about x and y and any skew. A change to a parent has to mark its
 * descendants dirty, or they would go on using old matrices.
 */
#include "engine/Transform.h"

#include "engine/Engine.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_ ? &gameObject_->transform() : nullptr;
}

// Matrices are stored column by column: the element at a row and column is m[column * 4 + row], so
// the translation sits in m[12] to m[14]. The bottom row is taken as 0, 0, 0, 1 and not read.
Vector3 Transform::Matrix::Apply(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}
// Leaves the translation out, for directions and offsets rather than points.
Vector3 Transform::Matrix::ApplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}
Transform::Matrix Transform::Matrix::operator*(const Matrix& o) const {
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}
Transform::Matrix Transform::Matrix::Inverse() const {
    // Affine inverse: invert the 3x3 part, then the translation.
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Matrix r{};
    // Nearly singular, as with a scale of 0 on one axis: dividing by the determinant would blow
    // up, so only the translation is undone.
    if (std::fabs(det) < 1e-12f) {
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        r.m[12] = -m[12];
        r.m[13] = -m[13];
        r.m[14] = -m[14];
        return r;
    }
    float inv = 1.0f / det;
    r.m[0] = (e * i - f * h) * inv;
    r.m[4] = (c * h - b * i) * inv;
    r.m[8] = (b * f - c * e) * inv;
    r.m[1] = (f * g - d * i) * inv;
    r.m[5] = (a * i - c * g) * inv;
    r.m[9] = (c * d - a * f) * inv;
    r.m[2] = (d * h - e * g) * inv;
    r.m[6] = (b * g - a * h) * inv;
    r.m[10] = (a * e - b * d) * inv;
    r.m[15] = 1;
    // The old translation has to pass through the inverted 3x3 part before it is negated: with
    // scale 2 and translation 10, the inverse has scale 0.5 and translation -5, and takes 14 back
    // to 2.
    Vector3 t = r.ApplyVector({m[12], m[13], m[14]});
    r.m[12] = -t.x;
    r.m[13] = -t.y;
    r.m[14] = -t.z;
    return r;
}

Transform::Matrix Transform::localMatrix() const {
    // Rotation order z, then x, then y, applied to the scaled point, then the translation.
    const float rx = localEuler_.x * kDeg2Rad, ry = localEuler_.y * kDeg2Rad, rz = localEuler_.z * kDeg2Rad;
    const float cz = rz == 0 ? 1.0f : std::cos(rz), sz = rz == 0 ? 0.0f : std::sin(rz);
    const Vector3 s = localScale_;
    Matrix mat{};
    if (rx == 0 && ry == 0) {
        // Almost everything in a 2D game turns about z only: this runs for every sprite every frame.
        mat.m[0] = cz * s.x;
        mat.m[1] = sz * s.x;
        mat.m[4] = -sz * s.y;
        mat.m[5] = cz * s.y;
        mat.m[10] = s.z;
        mat.m[12] = localPosition_.x;
        mat.m[13] = localPosition_.y;
        mat.m[14] = localPosition_.z;
        mat.m[15] = 1;
        return mat;
    }
    const float cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
    // R = Ry * Rx * Rz
    float r00 = cy * cz + sy * sx * sz, r01 = -cy * sz + sy * sx * cz, r02 = sy * cx;
    float r10 = cx * sz, r11 = cx * cz, r12 = -sx;
    float r20 = -sy * cz + cy * sx * sz, r21 = sy * sz + cy * sx * cz, r22 = cy * cx;
    // Scaling whole columns makes the scale act before the rotation, along the object's own axes.
    mat.m[0] = r00 * s.x;
    mat.m[1] = r10 * s.x;
    mat.m[2] = r20 * s.x;
    mat.m[4] = r01 * s.y;
    mat.m[5] = r11 * s.y;
    mat.m[6] = r21 * s.y;
    mat.m[8] = r02 * s.z;
    mat.m[9] = r12 * s.z;
    mat.m[10] = r22 * s.z;
    mat.m[12] = localPosition_.x;
    mat.m[13] = localPosition_.y;
    mat.m[14] = localPosition_.z;
    mat.m[15] = 1;
    return mat;
}

const Transform::Matrix& Transform::localToWorld() const {
    if (worldDirty_) {
        static long long nextStamp = 0;
        world_ = parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
        worldDirty_ = false;
        // One counter serves all transforms, so each recomputation gets a stamp not used before,
        // and a remembered stamp can show whether the matrix was rebuilt since.
        worldStamp_ = ++nextStamp;
    }
    return world_;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    // Needs only the parent's matrix, as the object's own angle and scale do not move its origin.
    return parent_->localToWorld().Apply(localPosition_);
}
void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(parent_ ? parent_->localToWorld().Inverse().Apply(world) : world);
}
float Transform::eulerZ() const {
    float z = localEuler_.z;
    for (const Transform* p = parent_; p; p = p->parent_) z += p->localEuler_.z;
    return z;
}
void Transform::SetEulerZ(float worldDegrees) {
    float parentZ = parent_ ? parent_->eulerZ() : 0.0f;
    // Under a parent at 30 degrees, a world angle of 90 is stored as 60.
    localEuler_.z = worldDegrees - parentZ;
    markDirty();
}
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return localToWorld().Apply(local);
}
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return localToWorld().Inverse().Apply(world);
}
Vector3 Transform::TransformVector(Vector3 local) const {
    return localToWorld().ApplyVector(local);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    const bool wasActive = gameObject_ && gameObject_->activeInHierarchy();
    // World values are taken before the relink, while the old parents still define them.
    Vector3 worldPos = position();
    float worldZ = eulerZ();
    Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (Engine::HasCurrent()) Engine::Current().TreeChanged();
    worldDirty_ = false;  // force the walk: the whole subtree now hangs from another parent
    markDirty();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetEulerZ(worldZ);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 3 under a parent scale of 2 gives local 1.5; under a parent scale near 0 the
        // world value is kept instead of dividing.
        auto safe = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
        SetLocalScale({safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)});
    }
    // Moving under an inactive (or an active) parent can change whether the object is active.
    if (gameObject_) gameObject_->propagateActive(wasActive);
}

Transform* Transform::Find(const std::string& childName) const {
    // Direct children only; the first match in sibling order wins.
    for (Transform* c : children_)
        if (c->gameObject()->name() == childName) return c;
    return nullptr;
}
Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}
const Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}
bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this transform, so a transform counts as its own child.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

}  // namespace engine
