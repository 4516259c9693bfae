#include "engine/Render.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {
namespace {
std::vector<TextureData>& store() {
    static std::vector<TextureData> s;
    return s;
}
// Until the game says otherwise (the engine's own tests and tools), a portrait phone screen.
Vector2 canvasSize{480, 800};
}  // namespace

Vector2 CanvasSize() {
    return canvasSize;
}
void SetCanvasSize(Vector2 size) {
    canvasSize = size;
    RectTransform::LayoutChanged();
}

TextureId Textures::Create(const std::string& name, int width, int height, std::vector<uint32_t> pixels) {
    pixels.resize(static_cast<size_t>(width) * height);
    store().push_back({name, width, height, std::move(pixels), 1});
    return static_cast<TextureId>(store().size());
}
void Textures::Update(TextureId id, std::vector<uint32_t> pixels) {
    if (id <= 0 || id > Count()) return;
    auto& t = store()[id - 1];
    pixels.resize(static_cast<size_t>(t.width) * t.height);
    t.pixels = std::move(pixels);
    ++t.version;
}
const TextureData* Textures::Get(TextureId id) {
    return id > 0 && id <= Count() ? &store()[id - 1] : nullptr;
}
TextureId Textures::Find(const std::string& name) {
    for (size_t i = 0; i < store().size(); ++i)
        if (store()[i].name == name) return static_cast<TextureId>(i + 1);
    return 0;
}
int Textures::Count() {
    return static_cast<int>(store().size());
}
void Textures::Clear() {
    store().clear();
}

std::shared_ptr<Sprite> Sprite::FromTexture(TextureId tex, float ppu, Vector2 pivot) {
    auto s = std::make_shared<Sprite>();
    const TextureData* t = Textures::Get(tex);
    s->texture = tex;
    s->width = t ? t->width : 1;
    s->height = t ? t->height : 1;
    s->name = t ? t->name : "white";
    s->pivot = pivot;
    s->pixelsPerUnit = ppu;
    return s;
}

void RenderFrame::clear() {
    vertices.clear();
    items.clear();
}

DrawItem& RenderFrame::AddQuad(const Vector2 c[4], TextureId tex, Vector2 uv0, Vector2 uv1, Color color) {
    // Built in place: this runs for every sprite of every frame.
    DrawItem& item = items.emplace_back();
    item.kind = DrawItem::Kind::Triangles;
    item.texture = tex;
    item.firstVertex = static_cast<int>(vertices.size());
    item.vertexCount = 6;
    item.color = color;
    // uv0 is the top-left of the picture, uv1 the bottom-right (texture rows run downwards).
    const Vector2 uv[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) vertices.push_back({c[order[k]], uv[order[k]], color});
    return item;
}

DrawItem& RenderFrame::AddText(const std::string& text) {
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.text = text;
    items.push_back(std::move(item));
    return items.back();
}

void RenderFrame::Sort() {
    // World first, then the canvas; inside each: layer, order, far to near, emission order.
    auto before = [](const DrawItem& a, const DrawItem& b) {
        if (a.screenSpace != b.screenSpace) return !a.screenSpace;
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (!a.screenSpace && a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    };
    // Renderers mostly emit in drawing order already; then nothing needs to move.
    if (std::is_sorted(items.begin(), items.end(), before)) return;
    // A DrawItem is large (it carries its text): sort indices and move each item once. The last
    // frame's order mostly still holds; it is kept when it puts every item after the one before it,
    // ties in emission order, which is the one order a stable sort gives.
    const size_t n = items.size();
    bool holds = sortOrder_.size() == n;
    for (size_t k = 1; holds && k < n; ++k) {
        const int a = sortOrder_[k - 1], b = sortOrder_[k];
        holds = before(items[a], items[b]) || (a < b && !before(items[b], items[a]));
    }
    if (!holds) {
        sortOrder_.resize(n);
        for (size_t i = 0; i < n; ++i) sortOrder_[i] = static_cast<int>(i);
        std::stable_sort(sortOrder_.begin(), sortOrder_.end(),
                         [&](int a, int b) { return before(items[a], items[b]); });
    }
    sortSpare_.clear();
    sortSpare_.reserve(n);
    for (int i : sortOrder_) sortSpare_.push_back(std::move(items[i]));
    items.swap(sortSpare_);
}

Renderer::Renderer() {
    Engine::Current().AddRenderer(this);
}
Renderer::~Renderer() {
    if (Engine::HasCurrent()) Engine::Current().RemoveRenderer(this);
}

void SpriteRenderer::Emit(RenderFrame& frame) {
    if (!sprite) return;
    Transform* t = transform();
    Vector2 sz = size.x > 0 || size.y > 0 ? size : sprite->worldSize();
    float left = -sprite->pivot.x * sz.x, bottom = -sprite->pivot.y * sz.y;
    const Transform::Matrix& m = t->localToWorld();
    // Only x and y of the corners are drawn: two basis vectors and the origin do it.
    const Vector2 ax{m.m[0], m.m[1]}, ay{m.m[4], m.m[5]};
    const Vector2 origin = Vector2{m.m[12], m.m[13]} + ax * left + ay * bottom;
    const Vector2 w = ax * sz.x, h = ay * sz.y;
    Vector2 corners[4] = {origin, origin + w, origin + w + h, origin + h};
    const TextureData* tex = Textures::Get(sprite->texture);
    float tw = tex ? float(tex->width) : 1.0f, th = tex ? float(tex->height) : 1.0f;
    Vector2 uv0{sprite->x / tw, sprite->y / th},
        uv1{(sprite->x + sprite->width) / tw, (sprite->y + sprite->height) / th};
    if (flipX) std::swap(uv0.x, uv1.x);
    if (flipY) std::swap(uv0.y, uv1.y);
    DrawItem& item = frame.AddQuad(corners, sprite->texture, uv0, uv1, color);
    item.sortingLayer = sortingLayer;
    item.sortingOrder = sortingOrder;
    item.depth = m.m[14];
    item.sequence = static_cast<long long>(frame.items.size());
}

void TextMesh::Emit(RenderFrame& frame) {
    if (text.empty()) return;
    Transform* t = transform();
    DrawItem& item = frame.AddText(text);
    item.position = t->position().xy();
    item.depth = t->position().z;
    item.fontSize = characterSize * fontSize * t->lossyScale().y;
    item.box = {box.x * std::fabs(t->lossyScale().x), box.y * std::fabs(t->lossyScale().y)};
    item.shrinkToFit = shrinkToFit;
    item.alignment = anchor;
    item.color = color;
    item.bold = bold;
    item.rotation = t->eulerZ();
    item.sortingLayer = sortingLayer;
    item.sortingOrder = sortingOrder;
    item.sequence = static_cast<long long>(frame.items.size());
}

}  // namespace engine
