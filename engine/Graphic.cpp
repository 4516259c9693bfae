#include "engine/Graphic.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::Emit(RenderFrame& frame) {
    // Outside a canvas, or without a rectangle, there is nothing to draw against.
    Canvas* root = Canvas::RootOf(gameObject());
    RectTransform* rt = rectTransform();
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
