// WidgetKit: the interface pieces every scene is built from: anchored rectangles, pictures, bold
// labels with a soft shadow, plates and round buttons with their "ButtonEffect", dialogs with a
// framed panel and a title ribbon, the full-screen fade cover, and the stars of results.
#pragma once
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/Text.h"

namespace engine {
struct AnimationClip;
class Button;
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace WidgetKit {

struct ButtonColours {
    engine::Color top, bottom, rim;
};
extern const ButtonColours kGreen, kOrange, kBlue, kRed, kPurple;

// Pictures.
engine::SpriteRef PlateSprite(const std::string& name, int w, int h, float radius, engine::Color top,
                              engine::Color bottom, engine::Color rim);
engine::SpriteRef CircleSprite(const std::string& name, engine::Color top, engine::Color bottom, engine::Color rim);
// The result star, lit gold or an empty socket.
engine::SpriteRef StarSprite(bool lit);

// A rectangle anchored at one point of its parent.
engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 size, engine::Vector2 at, engine::Vector2 pivot = {0.5f, 0.5f});
engine::Image* Picture(engine::RectTransform* rt, engine::SpriteRef sprite,
                       engine::Color color = engine::Color::white(), bool raycast = false);
// A bold interface text on an existing rectangle.
engine::Text* BoldText(engine::Transform* on, int fontSize, engine::Color color, engine::TextAnchor align);
// A label with a soft drop shadow of its own string beneath it (no shadow when its alpha is 0).
engine::Text* Label(engine::Transform* parent, const std::string& name, engine::Vector2 size, engine::Vector2 at,
                    const std::string& text, int fontSize, engine::Color color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                    engine::Color shadow = {0, 0, 0, 0.35f});
// Brown text on a dialog's cream panel.
engine::Text* BodyText(engine::Transform* parent, const std::string& name, engine::Vector2 at, const std::string& text,
                       int fontSize, engine::Color color = {0.42f, 0.24f, 0.12f});

// The press squash every button plays, 0.3 s, named clipName ("ButtonEffect" unless told).
engine::AnimationClip ButtonEffectClip(const char* clipName = "ButtonEffect");
// A plate (or round) button with its "ButtonEffect" and an optional caption.
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, engine::Vector2 size, engine::Vector2 at,
                           const ButtonColours& c, const std::string& caption, int fontSize,
                           std::function<void()> onClick, engine::Vector2 anchor = {0.5f, 0.5f}, bool round = false);

// The looks every button shows: a soft light ring while the mouse is over it and a bright gold
// ring while the keys' focus is on it, both just outside the button's edge. MakeButton gives them
// to its buttons; a button made another way is given them here.
void AddButtonLooks(engine::Button* button, engine::Vector2 size, bool round);

// A dialog: a cream panel with a dark frame and a ribbon carrying its title, hidden at first.
struct Dialog {
    engine::GameObject* root = nullptr;
    engine::Transform* body = nullptr;
    engine::Text* title = nullptr;
};
Dialog MakeDialog(engine::Transform* canvas, const std::string& name, engine::Vector2 size, const std::string& title,
                  const ButtonColours& ribbon, float y = 0);

// An image alpha fade from `from` to `to`; hideAtEnd deactivates the object when it is done.
engine::AnimationClip FadeClip(const char* name, float from, float to, float length, bool hideAtEnd);
// A fade of a whole picture, every image and text under `root` together, each from its own alpha;
// hideAtEnd deactivates the object when it is done.
engine::AnimationClip GroupFadeClip(const char* name, engine::GameObject* root, float from, float to, float length,
                                    bool hideAtEnd);
// A full-screen cover on its own canvas with "FadeIn" (uncover) and "FadeOut" (cover); hidden.
engine::GameObject* MakeFadeCover(const std::string& canvasName, const std::string& name, int sortingOrder);

}  // namespace WidgetKit
