#include "engine/Graphic.h"

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::Emit(RenderFrame& frame) {
    // Outside a canvas, or without a rectangle, there is nothing to draw against. Both are looked
    // up again when the tree changed; neither can go without its object, which takes this graphic
    // with it, and freeing anything moves the tree version.
    const long long version = Engine::Current().treeVersion();
    if (placeVersion_ != version) {
        placeRoot_ = Canvas::RootOf(gameObject());
        placeRect_ = rectTransform();
        placeVersion_ = version;
    }
    Canvas* root = placeRoot_;
    RectTransform* rt = placeRect_;
    if (!root || !rt) return;
    size_t first = frame.items.size();
    Populate(frame, *rt);
    if (frame.items.size() == first) return;
    Canvas::DrawKey key = root->KeyOf(this);
    for (size_t i = first; i < frame.items.size(); ++i) {
        DrawItem& item = frame.items[i];
        item.screenSpace = true;
        item.sortingLayer = key.sortingLayer;
        item.sortingOrder = key.sortingOrder;
        item.sequence = key.sequence;
    }
}

bool Graphic::Raycast(Vector2 canvasPoint) const {
    if (!raycastTarget || !enabled || !alive() || !gameObject()->activeInHierarchy()) return false;
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsCanvasPoint(canvasPoint);
}

}  // namespace engine
