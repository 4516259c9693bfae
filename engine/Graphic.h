// Graphic: the base of everything a canvas draws (images, texts). A graphic draws its object's
// RectTransform in canvas units; when it is a raycast target, pointers that land on it stop there.
#pragma once
#include "engine/Math.h"
#include "engine/Render.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Renderer {
public:
    Graphic* asGraphic() override { return this; }
    Color color = Color::white();
    bool raycastTarget = true;

    // A state colour multiplied onto color (a button's pressed or disabled look).
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    Color drawColor() const { return color * tint_; }

    RectTransform* rectTransform() const;
    bool screenSpace() const override { return true; }
    void Emit(RenderFrame& frame) final;

    // Whether a canvas point hits this graphic (drawn, a raycast target, inside its rectangle).
    bool Raycast(Vector2 canvasPoint) const;

protected:
    // Adds this graphic's draw items; the base class places them in the canvas's order.
    virtual void Populate(RenderFrame& frame, const RectTransform& rt) = 0;

private:
    friend class Canvas;
    Color tint_ = Color::white();
    // The topmost canvas above and this object's rectangle, as found at the tree version
    // placeVersion_ (the tree version moves on a new parent, an added component, a canvas made).
    Canvas* placeRoot_ = nullptr;
    RectTransform* placeRect_ = nullptr;
    long long placeVersion_ = -1;
    long long drawStamp_ = -1;
    long long drawIndex_ = 0;
    Canvas* drawCanvas_ = nullptr;
};

}  // namespace engine
