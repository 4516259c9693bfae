/*
 * Turns a label into a text draw item, converting its rectangle from local to world units.
 */
#include "engine/Text.h"

#include <cmath>

#include "engine/RectTransform.h"
#include "engine/Transform.h"

namespace engine {

void Text::Populate(RenderFrame& frame, const RectTransform& rt) {
    if (text.empty()) return;
    const Transform* t = rt.transform();
    Vector3 scale = t->lossyScale();
    // A label squashed to nothing in either direction is skipped; below, the absolute scale keeps
    // box and font size positive when it is mirrored.
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return;
    Rect r = rt.rect();
    DrawItem& item = frame.AddText(text);
    item.position = t->TransformPoint({r.center().x, r.center().y, 0}).xy();
    item.box = {r.width * std::fabs(scale.x), r.height * std::fabs(scale.y)};
    item.fontSize = float(fontSize) * std::fabs(scale.y);
    item.alignment = alignment;
    item.color = drawColor();
    item.bold = bold;
    item.rotation = t->eulerZ();
}

}  // namespace engine
