// Text: a user-interface label laid out in its rectangle (the platform wraps and aligns it there),
// with its own drop shadow when asked for one.
#pragma once
#include <string>

#include "engine/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    // Labels let pointers through unless asked otherwise, so captions never block the game.
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    // The shadow is this text's own string drawn once more beneath it, so it cannot show another
    // string than the front. None while its alpha is 0; its alpha is scaled by the text's, so it
    // fades with it. The offset is in the text's own units (rotated and scaled with it).
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowOffset{0, -2.5f};
    // Kept on one line and drawn smaller where the string is too wide (or tall) for the rectangle:
    // for numbers, which may grow to any length the game can store.
    bool shrinkToFit = false;

protected:
    void Populate(RenderFrame& frame, const RectTransform& rt) override;
};

}  // namespace engine
