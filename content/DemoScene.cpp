/*
 * Builds a complete scene in code through one entry function: camera, backdrop, titles, a board of
 * sprites and a canvas. Small helpers create an object, add its component and fill in the fields.
 * The controller is made before the board because each bubble is registered in its list together
 * with its resting place; its caption reference is filled in later, once the canvas text exists.
 * From then on a click on the button drives the controller, which changes the bubbles and the
 * caption.
 */
#include "content/DemoScene.h"

#include <cmath>

#include "content/Art.h"
#include "content/DemoController.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Render.h"
#include "engine/Text.h"
#include "game/motion/FPSDisplay.h"
#include "game/motion/LayerRender.h"
#include "game/motion/MultiResolution.h"

using namespace engine;

namespace {

constexpr float kViewHalfHeight = 4.0f;  // the camera shows 4.8 x 8 world units

SpriteRenderer* AddSprite(const std::string& name, SpriteRef sprite, Vector3 at, Vector2 size, int order,
                          Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->size = size;
    r->sortingOrder = order;
    return r;
}

TextMesh* AddText(const std::string& name, const std::string& text, Vector3 at, float height, Color color, bool bold,
                  TextAnchor anchor = TextAnchor::MiddleCenter, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(at);
    auto* t = go->AddComponent<TextMesh>();
    t->text = text;
    t->fontSize = 48;
    // Font size times character size gives the wanted height: for 0.48 the character size is 0.01,
    // and 48 x 0.01 is 0.48 again.
    t->characterSize = height / 48.0f;
    t->color = color;
    t->bold = bold;
    t->anchor = anchor;
    t->sortingOrder = 10;
    return t;
}

Text* AddLabel(const std::string& name, Transform* parent, const std::string& text, int size, Color color, bool bold,
               TextAnchor alignment = TextAnchor::MiddleCenter) {
    RectTransform* rt = RectTransform::Create(name, parent);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->alignment = alignment;
    return t;
}

}  // namespace

void BuildDemoScene() {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetLocalPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = kViewHalfHeight;
    cam->backgroundColor = {0.05f, 0.07f, 0.16f, 1};

    auto bg = Sprite::FromTexture(Art::Gradient("demo_sky", {0.10f, 0.22f, 0.45f}, {0.03f, 0.05f, 0.14f}));
    SpriteRenderer* back = AddSprite("Background", bg, {0, 0, 5}, {4.8f, 8.0f}, -100);
    back->gameObject()->AddComponent<MultiResolution>();
    auto glow = Sprite::FromTexture(Art::Glow());
    AddSprite("Glow", glow, {0, 0.6f, 4}, {6.0f, 6.0f}, -90)->color = {0.45f, 0.65f, 1.0f, 0.18f};

    GameObject* controllerObj = GameObject::Create("Demo");
    auto* demo = controllerObj->AddComponent<DemoController>();

    TextMesh* title = AddText("Title", "Bubble Rescue", {0, 3.3f, 0}, 0.48f, {1.0f, 0.84f, 0.30f}, true);
    title->gameObject()->AddComponent<LayerRender>();
    AddText("Subtitle", "engine demo", {0, 2.82f, 0}, 0.26f, {0.80f, 0.87f, 1.0f}, false);

    // A board of offset rows, the way the game hangs its bubbles.
    const float d = 0.52f, rowStep = d * 0.866f, top = 2.25f;
    // The factor 0.866 is about the sine of 60 degrees, so with odd rows shifted by half a bubble,
    // neighbours in adjacent rows are also 0.52 apart and just touch. Five rows of nine and four
    // of eight make 77 bubbles.
    for (int row = 0; row < 9; ++row) {
        int count = row % 2 == 0 ? 9 : 8;
        // Centres the row on x = 0: nine bubbles start at -2.08 and eight at -1.82, which gives
        // the half-bubble shift of 0.26.
        float left = -(count - 1) * d * 0.5f;
        for (int col = 0; col < count; ++col) {
            int color = Random::Range(0, Art::kBubbleColors);
            Vector3 at{left + col * d, top - row * rowStep, 0};
            SpriteRenderer* r = AddSprite("Bubble", Art::BubbleSprite(color), at, {d, d}, 0);
            // The same point serves as position and as home for the bob. The phase grows with
            // column and row, so the motion crosses the board as a wave instead of in step.
            demo->bubbles.push_back({r, at, 0.7f * col + 1.3f * row, color});
        }
    }
    // One of each colour, larger, under the board.
    for (int i = 0; i < Art::kBubbleColors; ++i) {
        // 2.5 is the middle of the indices 0 to 5, so six samples run from -1.85 to 1.85. They
        // join the same list, so a shuffle recolours them as well.
        Vector3 at{(i - 2.5f) * 0.74f, -2.02f, 0};
        SpriteRenderer* r = AddSprite("Sample", Art::BubbleSprite(i), at, {0.64f, 0.64f}, 0);
        demo->bubbles.push_back({r, at, 0.9f * i, i});
    }

    // The interface on the canvas: the button, its caption and the frame-rate readout.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas* canvas = Canvas::Create("Canvas", 10);

    RectTransform* buttonRect = RectTransform::Create("Button", canvas->transform());
    buttonRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    buttonRect->SetSizeDelta({240, 70});
    buttonRect->SetAnchoredPosition({0, 105});
    auto* plate = buttonRect->gameObject()->AddComponent<Image>();
    plate->sprite = Sprite::FromTexture(
        Art::Plate("demo_button", 240, 70, 30, {0.98f, 0.55f, 0.18f}, {0.85f, 0.27f, 0.10f}, {1.0f, 0.93f, 0.75f}));
    auto* button = buttonRect->gameObject()->AddComponent<Button>();
    Text* label = AddLabel("Label", buttonRect->transform(), "Shuffle", 32, Color::white(), true);
    label->GetComponent<RectTransform>()->Stretch();
    Ref<DemoController> target = demo;
    // The listener keeps a Ref and tests it, so a click with no controller behind it does nothing.
    button->onClick.AddListener([target] {
        if (target) target->Shuffle();
    });

    Text* caption = AddLabel("Caption", canvas->transform(), "Click the button", 22, {0.75f, 0.82f, 0.95f}, false);
    RectTransform* captionRect = caption->GetComponent<RectTransform>();
    captionRect->SetAnchors({0, 0}, {1, 0});
    // The anchors already span the canvas width, so 0 adds nothing to it; 40 is the height.
    captionRect->SetSizeDelta({0, 40});
    captionRect->SetAnchoredPosition({0, 38});
    demo->caption = caption;

    Text* fps = AddLabel("FPS", canvas->transform(), "-- FPS", 20, Color::green(), false, TextAnchor::UpperLeft);
    RectTransform* fpsRect = fps->GetComponent<RectTransform>();
    fpsRect->SetAnchors({0, 1}, {0, 1});
    // With pivot and anchors both at the top left, the offset below places the label's own corner
    // 10 in and 8 down.
    fpsRect->SetPivot({0, 1});
    fpsRect->SetSizeDelta({200, 30});
    fpsRect->SetAnchoredPosition({10, -8});
    fps->gameObject()->AddComponent<FPSDisplay>();
}
