/*
 * Builds a veiled dialog as a tree of widgets and wires it to one SettingsScreen component, which
 * sits on the object that opens and closes the whole. Presses and slider moves travel from the
 * widgets through small lambdas to that screen's methods; in the other direction the screen is
 * given references to the captions, sliders and panels it has to update. Build makes the component
 * before any control, because the callbacks capture a Ref to it, and adds the reset question last
 * so that it covers the finished rows.
 */
#include "content/SettingsPanel.h"

#include <functional>
#include <string>

#include "content/GameSceneIcons.h"
#include "content/WidgetKit.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/scenes/SettingsScreen.h"

using namespace WidgetKit;
using engine::Color;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace {

// In canvas units: on the 480 by 800 screen this leaves 40 free at each side and 110 above and
// below.
constexpr float kWidth = 400, kHeight = 580;
const Color kInk{0.42f, 0.24f, 0.12f};

// A dialog over a dark veil that covers the whole screen and takes every press meant for what
// lies beneath; the holder of both is what opens and closes, hidden at first.
Dialog VeiledDialog(Transform* parent, const std::string& name, Vector2 size, const std::string& title,
                    const ButtonColours& ribbon) {
    // The holder has no size of its own, so veil and dialog both centre on the same point.
    RectTransform* holder = Rect(name, parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* veil = Rect("Veil", holder->transform(), {0.5f, 0.5f}, {3000, 3000}, {0, 0});
    Picture(veil, nullptr, Color(0.02f, 0.03f, 0.12f, 0.55f), true);
    Dialog d = MakeDialog(holder->transform(), name + "Dialog", size, title, ribbon);
    // Only the holder is switched from here on, so the inner dialog must stay active or opening
    // the holder would show a bare veil.
    d.root->SetActive(true);
    holder->gameObject()->SetActive(false);
    // Callers get the holder as root: hiding the inner dialog alone would leave the veil up, still
    // taking presses.
    d.root = holder->gameObject();
    return d;
}

void RowLabel(Transform* body, const std::string& name, float y, const std::string& text) {
    Label(body, name + "Label", {150, 40}, {-100, y}, text, 22, kInk, TextAnchor::MiddleLeft, {0, 0, 0, 0});
}

// A plate button whose caption is the switch's state; the screen rewrites it after each press.
engine::Ref<engine::Text> Switch(Transform* body, const std::string& name, Vector2 at, std::function<void()> press) {
    engine::Button* b = MakeButton(body, name, {96, 46}, at, kPurple, "", 0, std::move(press));
    // "On" only fills the caption until the screen writes the real state.
    engine::Text* state = Label(b->transform(), "State", {96, 46}, {0, 1}, "On", 22, Color::white(),
                                TextAnchor::MiddleCenter, {0, 0, 0, 0});
    return engine::Ref<engine::Text>(state);
}

// A track with a stretching fill and a round handle; `changed` receives whole steps from 0 to
// VOLUME_STEPS, as a float.
engine::Ref<engine::Slider> VolumeSlider(Transform* body, const std::string& name, float y,
                                         std::function<void(float)> changed) {
    RectTransform* track = Rect(name, body, {0.5f, 0.5f}, {150, 14}, {-10, y});
    Picture(track,
            PlateSprite("ui_volume_track", 150, 14, 7, {0.55f, 0.4f, 0.3f}, {0.45f, 0.3f, 0.22f}, {0.7f, 0.55f, 0.4f}),
            Color::white(), true);
    RectTransform* fill = RectTransform::Create("Fill", track->transform());
    fill->SetPivot({0, 0.5f});
    // Anchored to both ends of the track with no extra size, the fill starts out exactly as large
    // as the track.
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetSizeDelta({0, 0});
    fill->SetAnchoredPosition({0, 0});
    Picture(fill,
            PlateSprite("ui_volume_fill", 150, 14, 7, {0.6f, 0.9f, 0.4f}, {0.3f, 0.7f, 0.2f}, {0.85f, 1.0f, 0.7f}));
    RectTransform* handle = Rect("Handle", track->transform(), {0, 0.5f}, {34, 34}, {0, 0});
    Picture(handle, CircleSprite("ui_volume_handle", {1, 1, 1}, {0.85f, 0.85f, 0.9f}, {0.45f, 0.3f, 0.2f}));
    auto* slider = track->gameObject()->AddComponent<engine::Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->SetRange(0, SettingsScreen::VOLUME_STEPS);
    slider->wholeNumbers = true;
    // Starts full, set silently and before the listener is attached, so building the panel never
    // reports a volume change.
    slider->SetValueWithoutNotify(SettingsScreen::VOLUME_STEPS);
    slider->onValueChanged.AddListener(std::move(changed));
    return engine::Ref<engine::Slider>(slider);
}

// Neither button hides the question itself; both leave that to the screen. The lambdas test the
// Ref first, so a press with no screen behind it does nothing.
engine::GameObject* ResetQuestion(Transform* canvas, engine::Ref<SettingsScreen> ref) {
    Dialog ask = VeiledDialog(canvas, "ConfirmReset", {360, 270}, "Reset progress?", kRed);
    BodyText(ask.body, "Question", {0, 40}, "Every open level, star,\nbest score and coin\nwill be lost.", 22);
    MakeButton(ask.body, "KeepButton", {140, 58}, {-80, -80}, kGreen, "Keep", 24, [ref] {
        if (ref) ref->CancelReset();
    });
    MakeButton(ask.body, "ResetButton", {140, 58}, {80, -80}, kRed, "Reset", 24, [ref] {
        if (ref) ref->ConfirmReset();
    });
    return ask.root;
}

}  // namespace

SettingsScreen* SettingsPanel::Build(Transform* canvas) {
    Dialog d = VeiledDialog(canvas, "SettingsMenu", {kWidth, kHeight}, "Settings", kBlue);
    auto* screen = d.root->AddComponent<SettingsScreen>();
    engine::Ref<SettingsScreen> ref(screen);
    // Turns a SettingsScreen method into a press callback. The inner lambda copies both the Ref
    // and the method pointer, since it outlives this function.
    auto call = [ref](void (SettingsScreen::*fn)()) {
        return [ref, fn] {
            if (ref) (ref.get()->*fn)();
        };
    };
    screen->panel = engine::Ref<engine::GameObject>(d.root);

    const float right = 128;
    RowLabel(d.body, "Sound", 206, "Sound");
    screen->soundVolume = VolumeSlider(d.body, "SoundVolume", 172, [ref](float v) {
        if (ref) ref->SetSoundVolume(v);
    });
    screen->soundState = Switch(d.body, "SoundButton", {right, 172}, call(&SettingsScreen::FlipSound));
    RowLabel(d.body, "Music", 126, "Music");
    screen->musicVolume = VolumeSlider(d.body, "MusicVolume", 92, [ref](float v) {
        if (ref) ref->SetMusicVolume(v);
    });
    screen->musicState = Switch(d.body, "MusicButton", {right, 92}, call(&SettingsScreen::FlipMusic));

    // Each row pairs the method a press calls with the screen field that keeps its caption, both
    // as member pointers, so one loop can build and wire them all.
    struct Row {
        const char* name;
        const char* text;
        void (SettingsScreen::*press)();
        engine::Ref<engine::Text> SettingsScreen::*state;
    };
    const Row rows[] = {
        {"Fullscreen", "Full screen", &SettingsScreen::FlipFullscreen, &SettingsScreen::fullscreenState},
        {"Symbols", "Colour symbols", &SettingsScreen::FlipSymbols, &SettingsScreen::symbolsState},
        {"Adverts", "Adverts", &SettingsScreen::FlipAdverts, &SettingsScreen::advertsState},
    };
    // The three rows land at 26, -38 and -102. A fourth would sit at -166 and reach down to -189,
    // into the reset button, whose top edge is at -168.
    float y = 26;
    for (const Row& row : rows) {
        RowLabel(d.body, row.name, y, row.text);
        screen->*row.state = Switch(d.body, std::string(row.name) + "Button", {right, y}, call(row.press));
        y -= 64;
    }
    MakeButton(d.body, "ResetProgressButton", {250, 56}, {0, -196}, kRed, "Reset progress", 24,
               call(&SettingsScreen::AskReset));
    engine::Button* close =
        MakeButton(d.body, "Close", {44, 44}, {-4, -4}, kRed, "", 0, call(&SettingsScreen::Back), {1, 1}, true);
    // The button has an empty caption; this picture takes its place.
    Picture(Rect("Icon", close->transform(), {0.5f, 0.5f}, {20, 20}, {0, 1}), GameSceneIcons::IconSprite("close"));
    // Parented to the dialog's body, the question disappears with the settings. Its veil is large
    // enough to cover the screen from there too, and being added last it lies over the rows and
    // the close button.
    screen->confirmReset = engine::Ref<engine::GameObject>(ResetQuestion(d.body, ref));
    return screen;
}
