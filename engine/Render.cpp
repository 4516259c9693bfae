#include "engine/Render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {
namespace {
std::vector<TextureData>& store() {
    static std::vector<TextureData> s;
    return s;
}

// A texture made with CreatePainted whose pixels are not all painted yet.
struct Waiting {
    Textures::Painting painting;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // rows 0..rowsDone-1 painted; handed to the texture when whole
    int rowsDone = 0;
    bool ahead = true;
    bool wanted = false;
    double secondsPerRow = 0;  // the slowest of its bands so far, a row; 0 before the first
};
// The most rows PaintAhead paints at one go.
constexpr int kBandRows = 16;

// By texture id: in the order the textures were made.
std::map<TextureId, Waiting>& waiting() {
    static std::map<TextureId, Waiting> w;
    return w;
}

// Paints up to endRow; true when the texture is whole (and has its pixels).
bool PaintRows(TextureId id, Waiting& w, int endRow) {
    if (w.pixels.empty()) w.pixels.assign(static_cast<size_t>(w.width) * w.height, 0);
    w.painting(w.rowsDone, endRow, w.pixels.data() + static_cast<size_t>(w.rowsDone) * w.width);
    w.rowsDone = endRow;
    if (w.rowsDone < w.height) return false;
    // Looked up only now: a painting that made textures of its own may have moved the store.
    store()[id - 1].pixels = std::move(w.pixels);
    return true;
}

void PaintAll(TextureId id) {
    auto it = waiting().find(id);
    if (it == waiting().end()) return;
    // Taken out first, so that no painting can come back to it half done.
    Waiting w = std::move(it->second);
    waiting().erase(it);
    PaintRows(id, w, w.height);
}

// Until the game says otherwise (the engine's own tests and tools), a portrait phone screen.
Vector2 canvasSize{480, 800};
Vector2 designSize{480, 800};
}  // namespace

Vector2 CanvasSize() {
    return canvasSize;
}
void SetCanvasSize(Vector2 size) {
    designSize = size;
    canvasSize = size;
    RectTransform::LayoutChanged();
}
Vector2 DesignCanvasSize() {
    return designSize;
}
Vector2 CanvasFor(Vector2 screen) {
    const Vector2 d = designSize;
    if (screen.x <= 0 || screen.y <= 0 || d.x <= 0 || d.y <= 0) return d;
    // Products before quotients: a screen of the design's shape gives the design to the bit, so
    // nothing is laid out anew at 480 x 800 or at any multiple of it.
    if (screen.x * d.y >= screen.y * d.x) {
        const float widest = d.y * std::max(kMaxAspect, d.x / d.y);
        return {std::min(d.y * screen.x / screen.y, widest), d.y};
    }
    const float tallest = d.x / std::min(kMinAspect, d.x / d.y);
    return {d.x, std::min(d.x * screen.y / screen.x, tallest)};
}

namespace detail {
void ResizeCanvas(Vector2 size) {
    canvasSize = size;
    RectTransform::LayoutChanged();
}
}  // namespace detail

TextureId Textures::Create(const std::string& name, int width, int height, std::vector<uint32_t> pixels) {
    pixels.resize(static_cast<size_t>(width) * height);
    store().push_back({name, width, height, std::move(pixels), 1});
    return static_cast<TextureId>(store().size());
}
TextureId Textures::CreatePainted(const std::string& name, int width, int height, Painting painting, bool paintAhead) {
    if (!painting || width <= 0 || height <= 0) return Create(name, width, height, {});
    store().push_back({name, width, height, {}, 1});
    const TextureId id = static_cast<TextureId>(store().size());
    Waiting& w = waiting()[id];
    w.painting = std::move(painting);
    w.width = width, w.height = height;
    w.ahead = paintAhead;
    return id;
}
void Textures::Update(TextureId id, std::vector<uint32_t> pixels) {
    if (id <= 0 || id > Count()) return;
    waiting().erase(id);
    auto& t = store()[id - 1];
    pixels.resize(static_cast<size_t>(t.width) * t.height);
    t.pixels = std::move(pixels);
    ++t.version;
}
const TextureData* Textures::Get(TextureId id) {
    if (id <= 0 || id > Count()) return nullptr;
    PaintAll(id);
    return &store()[id - 1];
}
const TextureData* Textures::Info(TextureId id) {
    return id > 0 && id <= Count() ? &store()[id - 1] : nullptr;
}
bool Textures::Painted(TextureId id) {
    return id > 0 && id <= Count() && !waiting().count(id);
}
void Textures::Want(TextureId id) {
    if (auto it = waiting().find(id); it != waiting().end()) it->second.wanted = true;
}
bool Textures::PaintAhead(double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto left = [&] { return seconds - std::chrono::duration<double>(Clock::now() - start).count(); };
    bool first = true;
    for (;;) {
        auto next = waiting().end();
        for (auto it = waiting().begin(); it != waiting().end(); ++it) {
            if (it->second.wanted) {
                next = it;
                break;
            }
            if (it->second.ahead && next == waiting().end()) next = it;
        }
        if (next == waiting().end()) return false;
        // At least one band a call, however little time is given: so every call moves on.
        const double budget = left();
        if (budget <= 0 && (!first || seconds <= 0)) return true;
        first = false;
        const TextureId id = next->first;
        Waiting& w = next->second;
        // A first row alone tells how long a row takes; then as many rows as fit in what is left of
        // the time, at the slowest rate seen so far and with room to spare, in bands of at most
        // kBandRows: a shape's middle rows cost more than its edge, so the rate is taken again.
        const double rowsLeft = std::min(kBandRows, w.height - w.rowsDone);
        const int rows =
            w.secondsPerRow > 0 ? static_cast<int>(std::clamp(budget / (2 * w.secondsPerRow), 1.0, rowsLeft)) : 1;
        const Clock::time_point bandStart = Clock::now();
        const bool whole = PaintRows(id, w, w.rowsDone + rows);
        w.secondsPerRow =
            std::max(w.secondsPerRow, std::chrono::duration<double>(Clock::now() - bandStart).count() / rows);
        if (whole) waiting().erase(id);
    }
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
    waiting().clear();
}

std::shared_ptr<Sprite> Sprite::FromTexture(TextureId tex, float ppu, Vector2 pivot) {
    auto s = std::make_shared<Sprite>();
    const TextureData* t = Textures::Info(tex);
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

namespace {

// A plain colour at full opacity over the canvas from edge to edge: two triangles of one upright
// rectangle (laid out as AddQuad and the interface's boxes lay them) that holds the whole canvas.
bool CoversCanvas(const DrawItem& item, const RenderFrame& frame) {
    if (item.kind != DrawItem::Kind::Triangles || !item.screenSpace || item.texture != 0 || item.vertexCount != 6)
        return false;
    if (item.firstVertex < 0 || static_cast<size_t>(item.firstVertex) + 6 > frame.vertices.size()) return false;
    const Vertex* v = &frame.vertices[item.firstVertex];
    for (int i = 0; i < 6; ++i)
        if (v[i].color.a < 1) return false;
    if (v[3].position != v[0].position || v[4].position != v[2].position) return false;
    const Vector2 a = v[0].position, b = v[1].position, c = v[2].position, d = v[5].position;
    const bool upright = (a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x) ||
                         (a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y);
    if (!upright) return false;
    const float x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x), y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
    return x0 <= 0 && y0 <= 0 && x1 >= frame.canvasSize.x && y1 >= frame.canvasSize.y;
}

}  // namespace

void RenderFrame::DropCovered() {
    for (size_t k = items.size(); k-- > 0;) {
        if (!CoversCanvas(items[k], *this)) continue;
        for (size_t i = 0; i < k; ++i)
            if (items[i].texture > 0) Textures::Want(items[i].texture);
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(k));
        return;
    }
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
    const TextureData* tex = Textures::Info(sprite->texture);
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
