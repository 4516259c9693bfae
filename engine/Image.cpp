#include "engine/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/RectTransform.h"
#include "engine/Transform.h"

namespace engine {
namespace {

// Maps points of the rectangle (in local units) to texture coordinates and canvas units.
struct Mapper {
    Rect r;
    Transform::Matrix m;
    Vector2 uvMin, uvMax;  // uv of the left/top and right/bottom edges, as the platform expects
    Color color;

    Vertex At(Vector2 local) const {
        float nx = r.width != 0 ? (local.x - r.x) / r.width : 0;
        float ny = r.height != 0 ? (local.y - r.y) / r.height : 0;
        Vector2 uv{uvMin.x + (uvMax.x - uvMin.x) * nx, uvMax.y + (uvMin.y - uvMax.y) * ny};
        return {m.Apply({local.x, local.y, 0}).xy(), uv, color};
    }
};

void AddTriangles(RenderFrame& frame, TextureId tex, Color color, const std::vector<Vertex>& tris) {
    if (tris.empty()) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Triangles;
    item.texture = tex;
    item.color = color;
    item.firstVertex = static_cast<int>(frame.vertices.size());
    item.vertexCount = static_cast<int>(tris.size());
    frame.vertices.insert(frame.vertices.end(), tris.begin(), tris.end());
    frame.items.push_back(std::move(item));
}

void AddBox(std::vector<Vertex>& out, const Mapper& map, Vector2 lo, Vector2 hi) {
    Vector2 c[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(map.At(c[i]));
}

// The point where a ray from the centre at the given angle (degrees, counter-clockwise from
// the right) leaves the rectangle. Angles are measured with the rectangle seen as a square,
// so that a quarter of the fill is always a quarter of the picture.
Vector2 EdgePoint(const Rect& r, float degrees) {
    float a = degrees * kDeg2Rad;
    float cx = std::cos(a), cy = std::sin(a);
    float k = 1.0f / std::max(std::fabs(cx), std::fabs(cy));
    Vector2 c = r.center();
    return {c.x + cx * k * r.width * 0.5f, c.y + cy * k * r.height * 0.5f};
}

void AddRadial(std::vector<Vertex>& out, const Mapper& map, int origin, bool clockwise, float amount) {
    static const float kStart[4] = {270, 0, 90, 180};  // bottom, right, top, left
    float start = kStart[((origin % 4) + 4) % 4];
    float dir = clockwise ? -1.0f : 1.0f;
    float sweep = amount * 360.0f;
    // The outline runs from the start edge through every corner passed to the end of the sweep.
    std::vector<float> offsets{0};
    std::vector<float> corners;
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        float t = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        if (t > 0 && t < sweep) corners.push_back(t);
    }
    std::sort(corners.begin(), corners.end());
    offsets.insert(offsets.end(), corners.begin(), corners.end());
    offsets.push_back(sweep);
    Vector2 centre = map.r.center();
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        out.push_back(map.At(centre));
        out.push_back(map.At(EdgePoint(map.r, start + dir * offsets[i])));
        out.push_back(map.At(EdgePoint(map.r, start + dir * offsets[i + 1])));
    }
}

}  // namespace

void Image::SetNativeSize() {
    if (!sprite) return;
    if (RectTransform* rt = rectTransform()) rt->SetSizeDelta({float(sprite->width), float(sprite->height)});
}

void Image::Populate(RenderFrame& frame, const RectTransform& rt) {
    Color c = drawColor();
    Mapper map{rt.rect(), rt.transform()->localToWorld(), {0, 0}, {1, 1}, c};
    TextureId tex = 0;
    if (sprite) {
        tex = sprite->texture;
        const TextureData* t = Textures::Info(tex);
        float tw = t ? float(t->width) : 1.0f, th = t ? float(t->height) : 1.0f;
        map.uvMin = {sprite->x / tw, sprite->y / th};
        map.uvMax = {(sprite->x + sprite->width) / tw, (sprite->y + sprite->height) / th};
    }
    const Rect& r = map.r;
    // Kept between calls: every image of every frame passes through here.
    static thread_local std::vector<Vertex> tris;
    tris.clear();
    if (type == Type::Simple || fillAmount_ >= 1.0f) {
        AddBox(tris, map, r.min(), r.max());
    } else if (fillAmount_ > 0) {
        switch (fillMethod) {
            case FillMethod::Horizontal: {
                float w = r.width * fillAmount_;
                if (fillOrigin == Right)
                    AddBox(tris, map, {r.xMax() - w, r.yMin()}, r.max());
                else
                    AddBox(tris, map, r.min(), {r.xMin() + w, r.yMax()});
                break;
            }
            case FillMethod::Vertical: {
                float h = r.height * fillAmount_;
                if (fillOrigin == Top)
                    AddBox(tris, map, {r.xMin(), r.yMax() - h}, r.max());
                else
                    AddBox(tris, map, r.min(), {r.xMax(), r.yMin() + h});
                break;
            }
            case FillMethod::Radial360:
                AddRadial(tris, map, fillOrigin, fillClockwise, fillAmount_);
                break;
        }
    }
    AddTriangles(frame, tex, c, tris);
}

}  // namespace engine
