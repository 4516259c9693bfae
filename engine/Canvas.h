// Canvas: the root of a user-interface tree, drawn in screen space over the world. Its graphics
// draw in hierarchy order (a child over its parent, a later sibling over an earlier one);
// canvases draw by sorting order. The platform scales the canvas (CanvasSize()) to the screen,
// matching height and centring horizontally; FollowScreen gives the canvas the screen's shape.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Graphic;

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;
    Canvas* asCanvas() override { return this; }

    int sortingLayer = 0;
    int sortingOrder = 0;

    // A root object with a canvas whose rectangle covers the whole canvas.
    static Canvas* Create(const std::string& name, int sortingOrder = 0);

    // The topmost canvas above (or at) this one.
    Canvas* rootCanvas();
    // The nearest and the topmost canvas above an object (null when there is none).
    static Canvas* NearestOf(const GameObject* obj);
    static Canvas* RootOf(const GameObject* obj);

    // Screen pixels (origin bottom left) to canvas units and back, for the current platform's screen.
    static Vector2 ScreenToCanvas(Vector2 screen);
    static Vector2 CanvasToScreen(Vector2 canvas);

    // Gives the canvas the shape of a screen of that many pixels (CanvasFor) and lays every root
    // rectangle out anew against it, each keeping its place relative to its anchors: what is
    // pinned to the top stays at the top. False when the canvas had that size already.
    static bool FollowScreen(Vector2 screen);

    // Every canvas alive, in creation order.
    static const std::vector<Canvas*>& All();

    // Where a graphic of this root's tree stands in drawing order; rebuilt once per frame.
    struct DrawKey {
        int sortingLayer = 0;
        int sortingOrder = 0;
        long long sequence = 0;
        bool operator<(const DrawKey& o) const {
            if (sortingLayer != o.sortingLayer) return sortingLayer < o.sortingLayer;
            if (sortingOrder != o.sortingOrder) return sortingOrder < o.sortingOrder;
            return sequence < o.sequence;
        }
    };
    DrawKey KeyOf(const Graphic* g);
    // Walks the tree now: the active graphics in drawing order (bottom first).
    const std::vector<Graphic*>& CollectGraphics();
    // The key of a graphic found by the last CollectGraphics().
    DrawKey CollectedKey(const Graphic* g) const;

private:
    void Walk();
    long long serial_ = 0;
    long long builtVersion_ = -1;  // the engine's tree version the last walk saw
    long long stamp_ = 0;
    std::vector<Graphic*> ordered_;
};

}  // namespace engine
