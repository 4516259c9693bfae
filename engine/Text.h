// Text: a user-interface label laid out in its rectangle (the platform wraps and aligns it there).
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

protected:
    void Populate(RenderFrame& frame, const RectTransform& rt) override;
};

}  // namespace engine
