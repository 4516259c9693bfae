#include "engine/RectTransform.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Render.h"

namespace engine {
namespace {
// Moves on every change of any rectangle's anchors, pivot or size, and of the canvas.
long long layoutVersion = 0;
}  // namespace

void RectTransform::LayoutChanged() {
    ++layoutVersion;
}

RectTransform* RectTransform::Create(const std::string& name, Transform* parent) {
    GameObject* obj = GameObject::Create(name, parent);
    auto* rt = obj->AddComponent<RectTransform>();
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

Rect RectTransform::CanvasArea() {
    return {0, 0, CanvasSize().x, CanvasSize().y};
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentLocalRect() const {
    if (RectTransform* p = parentRect()) return p->rect();
    // A root lays out against the whole canvas; under a plain object, against its origin point.
    if (!transform()->parent()) return CanvasArea();
    return {};
}

Vector2 RectTransform::size() const {
    // Worked out from the parent's size, and so on up to the canvas: kept while nothing it
    // depends on changed (a new parent or a rectangle added moves the tree version).
    const long long tree = Engine::HasCurrent() ? Engine::Current().treeVersion() : -1;
    if (tree >= 0 && sizeLayout_ == layoutVersion && sizeTree_ == tree) return size_;
    Vector2 parentSize = parentLocalRect().size();
    size_ = {parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
             parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    sizeLayout_ = layoutVersion;
    sizeTree_ = tree;
    return size_;
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::anchorReference() const {
    Rect p = parentLocalRect();
    float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {p.x + p.width * ax, p.y + p.height * ay};
}

Vector2 RectTransform::anchoredPosition() const {
    return transform()->localPosition().xy() - anchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 pos) {
    Transform* t = transform();
    Vector2 local = anchorReference() + pos;
    t->SetLocalPosition({local.x, local.y, t->localPosition().z});
}

template <class F>
void RectTransform::ChangeKeepingLayout(F&& change) {
    // Remember where everything sits relative to its anchors, change, then put it all back.
    struct Saved {
        RectTransform* rt;
        Vector2 anchored;
    };
    std::vector<Saved> saved{{this, anchoredPosition()}};
    for (size_t i = 0; i < saved.size(); ++i)
        for (Transform* c : saved[i].rt->transform()->children())
            if (auto* rt = c->gameObject()->GetComponent<RectTransform>())
                saved.push_back({rt, rt->anchoredPosition()});
    change();
    LayoutChanged();
    for (const Saved& s : saved) s.rt->SetAnchoredPosition(s.anchored);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    ChangeKeepingLayout([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    ChangeKeepingLayout([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    ChangeKeepingLayout([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vector2 v) {
    ChangeKeepingLayout([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    ChangeKeepingLayout([&] { sizeDelta_ = v; });
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    ChangeKeepingLayout([&] {
        anchorMin_ = {0, 0};
        anchorMax_ = {1, 1};
        sizeDelta_ = {-(left + right), -(bottom + top)};
    });
    // Offset of the inset rectangle's pivot point from the same point of the parent.
    SetAnchoredPosition({left * (1 - pivot_.x) - right * pivot_.x, bottom * (1 - pivot_.y) - top * pivot_.y});
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
    Rect r = rect();
    Transform::Matrix m = transform()->localToWorld();
    out[0] = m.Apply({r.xMin(), r.yMin(), 0}).xy();
    out[1] = m.Apply({r.xMax(), r.yMin(), 0}).xy();
    out[2] = m.Apply({r.xMax(), r.yMax(), 0}).xy();
    out[3] = m.Apply({r.xMin(), r.yMax(), 0}).xy();
}

Rect RectTransform::worldRect() const {
    Vector2 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsCanvasPoint(Vector2 p) const {
    Vector3 s = transform()->lossyScale();
    // A rectangle scaled to nothing (a closed dialog) covers no point.
    if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;
    Vector3 local = transform()->InverseTransformPoint({p.x, p.y, 0});
    return rect().Contains(local.xy());
}

}  // namespace engine
