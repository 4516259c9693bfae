/*
 * Turns a label into one or two text items of the frame, the shadow before the front, both placed
 * through the same world transform.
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
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return;
    const Rect r = rt.rect();
    const Color front = drawColor();
    auto add = [&](Vector2 at, Color color) {
        DrawItem& item = frame.AddText(text);
        item.position = t->TransformPoint({at.x, at.y, 0}).xy();
        // Mirroring makes a scale negative, so the absolute value keeps the box size positive.
        item.box = {r.width * std::fabs(scale.x), r.height * std::fabs(scale.y)};
        // Only the vertical scale counts: size 14 at scale (3, 2) gives 28.
        item.fontSize = float(fontSize) * std::fabs(scale.y);
        item.alignment = alignment;
        item.color = color;
        item.bold = bold;
        item.shrinkToFit = shrinkToFit;
        item.rotation = t->eulerZ();
    };
    // Shadow alpha 0.5 under a front at 0.5 gives 0.25.
    const Color shadow{shadowColor.r * tint().r, shadowColor.g * tint().g, shadowColor.b * tint().b,
                       shadowColor.a * front.a};
    if (shadow.a > 0) add(r.center() + shadowOffset, shadow);
    add(r.center(), front);
}

}  // namespace engine
