// Transform: parent, children, local position, Euler rotation and scale; world/local conversion.
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        markDirty();
    }
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e) {
        localEuler_ = e;
        markDirty();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        markDirty();
    }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    // World rotation about z (the only axis a 2D game turns around), in degrees.
    float eulerZ() const;
    void SetEulerZ(float worldDegrees);
    Vector3 lossyScale() const;

    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformVector(Vector3 local) const;

    Transform* parent() const { return parent_; }
    // Keeps the world placement unless worldPositionStays is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }
    Transform* Find(const std::string& childName) const;
    Transform* root();
    const Transform* root() const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;

    // Column-major 4x4 affine matrix of local-to-world.
    struct Matrix {
        float m[16];
        Vector3 Apply(Vector3 p) const;
        Vector3 ApplyVector(Vector3 v) const;
        Matrix operator*(const Matrix& o) const;
        Matrix Inverse() const;
    };
    // Cached until this transform or one of its parents changes.
    const Matrix& localToWorld() const;
    // A number that stays the same exactly as long as the world placement (position, rotation,
    // scale, parents) does: a new one is drawn whenever the cached matrix is made again.
    long long worldStamp() const {
        localToWorld();
        return worldStamp_;
    }
    Matrix localMatrix() const;

private:
    friend class GameObject;
    // A dirty transform has only dirty children, so marking can stop at one that already is.
    void markDirty() {
        if (worldDirty_) return;
        worldDirty_ = true;
        for (Transform* c : children_) c->markDirty();
    }
    mutable Matrix world_{};
    mutable bool worldDirty_ = true;
    mutable long long worldStamp_ = 0;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
