// Image: a sprite (or a plain colour) stretched over its rectangle. A filled image shows only
// part of itself: a bar cut horizontally or vertically, or a pie swept around the centre.
#pragma once
#include "engine/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Where the fill starts. Horizontal: Left, Right. Vertical: Bottom, Top.
    // Radial360: Bottom, Right, Top, Left (the edge the sweep starts from).
    enum Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    SpriteRef sprite;  // none: a plain rectangle of color
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial only

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }

    // Sizes the rectangle to the sprite's pixels, one canvas unit per pixel.
    void SetNativeSize();

protected:
    void Populate(RenderFrame& frame, const RectTransform& rt) override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
