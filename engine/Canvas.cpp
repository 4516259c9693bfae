/*
 * Keeps the list of live canvases, converts between screen and canvas units, and settles the order
 * in which a tree's graphics draw. Walk numbers the active graphics depth first and marks each
 * with a stamp; CollectedKey turns that number into a sortable key. KeyOf reuses one walk per
 * frame unless it meets a graphic without the current stamp, while CollectGraphics walks on every
 * call.
 */
#include "engine/Canvas.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/Render.h"

namespace engine {
namespace {
std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> all;
    return all;
}
long long nextSerial = 0;
long long nextStamp = 0;
// Room for this many graphics per canvas before sequences of two canvases would overlap.
constexpr long long kCanvasSpan = 1'000'000;
}  // namespace

Canvas::Canvas() : serial_(++nextSerial) {
    registry().push_back(this);
}
Canvas::~Canvas() {
    std::erase(registry(), this);
}

const std::vector<Canvas*>& Canvas::All() {
    return registry();
}

Canvas* Canvas::Create(const std::string& name, int order) {
    GameObject* obj = GameObject::Create(name);
    auto* rt = obj->AddComponent<RectTransform>();
    rt->Stretch();
    auto* canvas = obj->AddComponent<Canvas>();
    canvas->sortingOrder = order;
    return canvas;
}

Canvas* Canvas::NearestOf(const GameObject* obj) {
    for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

Canvas* Canvas::RootOf(const GameObject* obj) {
    Canvas* top = nullptr;
    // The climb goes on after a hit, so the last canvas found is the topmost.
    for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) top = c;
    return top;
}

Canvas* Canvas::rootCanvas() {
    return RootOf(gameObject());
}

namespace {
// The canvas's height matched to the screen's and the canvas centred across it.
struct ScreenFit {
    float scale, left;
};
ScreenFit FitToScreen() {
    Vector2 size = Engine::Current().platform().ScreenSize(), canvas = CanvasSize();
    float scale = size.y > 0 ? size.y / canvas.y : 1.0f;
    // A 100 × 200 canvas on a 300 × 400 screen gets scale 2 and left (300 - 200) / 2 = 50; on a
    // screen too narrow for the canvas left is negative.
    return {scale, (size.x - canvas.x * scale) * 0.5f};
}
}  // namespace

Vector2 Canvas::ScreenToCanvas(Vector2 screen) {
    ScreenFit fit = FitToScreen();
    return {(screen.x - fit.left) / fit.scale, screen.y / fit.scale};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) {
    ScreenFit fit = FitToScreen();
    return {canvas.x * fit.scale + fit.left, canvas.y * fit.scale};
}

void Canvas::Walk() {
    ordered_.clear();
    // The counter is shared by all canvases, so a mark left by another canvas's walk never matches
    // this one.
    stamp_ = ++nextStamp;
    // Depth first, parent before children; inactive branches are neither drawn nor hit.
    struct Item {
        Transform* t;
        Canvas* nearest;
    };
    std::vector<Item> stack{{transform(), this}};
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        GameObject* obj = it.t->gameObject();
        if (!obj->activeSelf() || obj->destroyed()) continue;
        Canvas* nearest = it.nearest;
        // A nested canvas takes over from here down: its layer and order apply to its own graphics
        // and its whole subtree.
        if (auto* c = obj->GetComponent<Canvas>()) nearest = c;
        for (auto& comp : obj->components()) {
            Graphic* g = comp->asGraphic();
            if (!g || !g->alive()) continue;
            g->drawStamp_ = stamp_;
            g->drawIndex_ = static_cast<long long>(ordered_.size());
            g->drawCanvas_ = nearest;
            ordered_.push_back(g);
        }
        const auto& children = it.t->children();
        // Pushed in reverse because the stack pops the last one first: of children A and B, A and
        // its subtree are numbered before B.
        for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back({*c, nearest});
    }
}

const std::vector<Graphic*>& Canvas::CollectGraphics() {
    Walk();
    builtFrame_ = -1;  // the game may still change the tree before this frame is drawn
    return ordered_;
}

Canvas::DrawKey Canvas::KeyOf(const Graphic* g) {
    long long frame = Engine::Current().time().frameCount;
    if (builtFrame_ != frame || g->drawStamp_ != stamp_) {
        Walk();
        builtFrame_ = frame;
    }
    return CollectedKey(g);
}

Canvas::DrawKey Canvas::CollectedKey(const Graphic* g) const {
    const Canvas* nearest = g->drawStamp_ == stamp_ && g->drawCanvas_ ? g->drawCanvas_ : this;
    // A graphic the last walk did not reach gets index 0 and this canvas's own layer and order.
    long long index = g->drawStamp_ == stamp_ ? g->drawIndex_ : 0;
    // With equal layer and order the older canvas sorts first: serial 2 and index 7 give
    // 2,000,007, below all of serial 3.
    return {nearest->sortingLayer, nearest->sortingOrder, serial_ * kCanvasSpan + index};
}

}  // namespace engine
