// GameSceneDialogs: the game scene's interface beyond the score display, one builder per part and
// per dialog, and the bindings of their buttons to the scene's controllers.
#include "content/GameSceneDialogs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/BubbleArt.h"
#include "content/CatArt.h"
#include "content/GameSceneHud.h"
#include "content/GameSceneIcons.h"
#include "content/GameSceneShop.h"
#include "content/Scenes.h"
#include "content/SettingsPanel.h"
#include "content/TransitionScene.h"
#include "content/WidgetKit.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/audio/AudioClipManager.h"
#include "game/audio/GameAudioSetting.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/PowerUp.h"
#include "game/gameplay/PowerUpController.h"
#include "game/scenes/GameSceneController.h"
#include "game/scenes/HelpCards.h"
#include "game/scenes/LoadingSceneController.h"
#include "game/scenes/SettingsScreen.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

using namespace WidgetKit;
using namespace GameSceneIcons;

namespace {

using engine::kPi;

// The lit star drops in large and settles, its sparkle flashing behind it.
engine::AnimationClip StarPopClip() {
    // The clip is a plain function of time: each call sets the whole pose from t and keeps nothing
    // between calls, so it can be replayed from any state. BuildWinMenu adds one to each lit star.
    engine::AnimationClip c;
    c.name = "StarPop";
    c.length = 0.45f;
    c.apply = [](GameObject& obj, float t) {
        // k runs from 0 to 1 over the clip's length. The clamp keeps the last pose if a frame
        // lands past 0.45, where k above 1 would make the star grow and turn again. The 0.45 must
        // stay equal to c.length.
        float k = std::clamp(t / 0.45f, 0.0f, 1.0f);
        // The squared term shrinks the star from large, and the sine takes a little off midway so
        // that it dips below full size before it settles. The scale is 2.2 at k = 0, 1.05 at k =
        // 0.5, about 0.9 at k = 0.75 and exactly 1 at k = 1.
        float s = 1 + 1.2f * (1 - k) * (1 - k) - 0.25f * std::sin(k * kPi);
        obj.transform().SetLocalScale({s, s, 1});
        obj.transform().SetLocalEulerAngles({0, 0, 40 * (1 - k)});
        // The glow is found by its place, not its name: it must be the star's first child, and
        // BuildWinMenu creates "Sparkle" before "Shine" for that reason. A star without children
        // just pops without a glow.
        if (obj.transform().childCount() > 0) {
            GameObject* glow = obj.transform().GetChild(0)->gameObject();
            // The glow grows from 0.6 to 2.0 while its alpha follows half a sine wave, from 0 up
            // to 1 at mid-clip and back to 0, so nothing of it is left showing when the star has
            // settled.
            float g = 0.6f + 1.4f * k;
            glow->transform().SetLocalScale({g, g, 1});
            if (auto* img = glow->GetComponent<Image>()) img->color.a = std::sin(k * kPi);
        }
    };
    return c;
}

// Drops the "NEW BEST!" stamp onto the dialog: the scale falls from 3 through 1.5 at half time to
// 1, quick at first and slow at the end. The tilt of 14 degrees is the same at every t, so the
// stamp stays slanted after the clip has finished.
engine::AnimationClip StampClip() {
    engine::AnimationClip c;
    c.name = "ShrinkToOne";
    c.length = 0.35f;
    c.apply = [](GameObject& obj, float t) {
        float k = std::clamp(t / 0.35f, 0.0f, 1.0f);
        float s = 1 + 2.0f * (1 - k) * (1 - k);
        obj.transform().SetLocalScale({s, s, 1});
        obj.transform().SetLocalEulerAngles({0, 0, 14});
    };
    return c;
}

// The slot is a colour slot from 0 to 5, the same numbering the board's bubbles use, so the
// dialogs show the very pictures the player shoots.
void SetBubbleIcon(RectTransform* rt, int slot) {
    Picture(rt, BubbleArt::ColourBubble(slot));
}

// The parts.

void BuildHudExtras(GameplaySceneParts& gameplay, GameSceneController& sc) {
    engine::Canvas* canvas = engine::Canvas::Create("HudExtrasCanvas", 6);
    Transform* root = canvas->transform();
    gameplay.hudContainObjects2 = canvas->gameObject();

    // Level badge, top centre between the score and the star bar.
    RectTransform* badge = Rect("LevelBadge", root, {0.5f, 1}, {74, 50}, {8, -8}, {0.5f, 1});
    Picture(badge, PlateSprite("ui_level_badge", 74, 50, 16, {0.3f, 0.45f, 0.85f}, {0.14f, 0.22f, 0.55f},
                               {0.7f, 0.82f, 1.0f}));
    Label(badge->transform(), "Caption", {70, 16}, {0, 12}, "LEVEL", 12, {0.85f, 0.92f, 1.0f}, TextAnchor::MiddleCenter,
          {0, 0, 0, 0});
    Text* number = Label(badge->transform(), "Level Text", {70, 28}, {0, -7}, "", 24, Color::white());
    // The text starts empty because the level is not known to this builder. Badge, pause, win and
    // lose labels all go into this one list, so the number is written in one pass and Build can
    // set shrinkToFit on them together.
    gameplay.txtLevelLabels.push_back(number);

    // Coin counter and pause button, bottom right beside the cat.
    RectTransform* purse = Rect("CoinCounter", root, {1, 0}, {84, 32}, {-8, 104}, {1, 0.5f});
    Picture(purse,
            PlateSprite("ui_purse", 92, 34, 16, {0.12f, 0.16f, 0.32f}, {0.05f, 0.07f, 0.18f}, {0.95f, 0.8f, 0.35f}),
            Color(1, 1, 1, 0.92f));
    RectTransform* coin = Rect("CoinIcon", purse->transform(), {0, 0.5f}, {32, 32}, {4, 0});
    Picture(coin, BubbleArt::Coin());
    Text* coins = Label(purse->transform(), "Coins", {50, 30}, {14, 0}, "0", 20, {1.0f, 0.9f, 0.45f});
    coins->shrinkToFit = true;

    // Button callbacks outlive this function, so they hold a Ref and test it before use: a press
    // that comes after the controller is gone does nothing.
    engine::Ref<GameSceneController> ctl(&sc);
    // The shop is given the coin label to work with, so the counter above has to exist before this
    // call.
    GameSceneShop::Build(gameplay, sc, coins);
    engine::Button* pause = MakeButton(
        root, "PauseButton", {54, 54}, {-40, 38}, kBlue, "", 0,
        [ctl] {
            if (ctl) ctl->PauseButtonAction();
        },
        {1, 0}, true);
    Picture(Rect("Icon", pause->transform(), {0.5f, 0.5f}, {26, 26}, {0, 1}), IconSprite("pause"));
    // In play the arrows, Up and Space aim and shoot, and Escape pauses: the keys' focus stays on
    // the dialogs.
    pause->navigable = false;
    sc.PauseButton = pause;
}

void BuildPowerUps(GameplaySceneParts& gameplay, GameSceneController& sc) {
    engine::Canvas* canvas = engine::Canvas::Create("PowerUpCanvas", 7);
    Transform* root = canvas->transform();
    gameplay.hudContainObjects1 = canvas->gameObject();
    // One controller on the canvas object serves the whole power-up interface. The button, the
    // charge bar and the choice panel are stored in its fields below, and both the gameplay parts
    // and the scene controller get a pointer to it.
    auto* ctl = canvas->gameObject()->AddComponent<PowerUpController>();
    ctl->progress = GameSceneDialogs::STARTING_CHARGE;
    gameplay.powerUpPanel = ctl;
    engine::Ref<PowerUpController> power(ctl);

    engine::Button* open = MakeButton(
        root, "PowerButton", {54, 54}, {40, 150}, kPurple, "", 0,
        [power] {
            if (power) power->ShowPowerPanel();
        },
        {0, 0}, true);
    Picture(Rect("Icon", open->transform(), {0.5f, 0.5f}, {30, 30}, {0, 1}), IconSprite("bolt"));
    open->navigable = false;
    ctl->PowerButton = open;

    // The charge bar under the button.
    RectTransform* track = Rect("PowerFiller", root, {0, 0}, {60, 10}, {40, 114});
    Picture(track,
            PlateSprite("ui_charge_track", 60, 10, 5, {0.1f, 0.1f, 0.2f}, {0.05f, 0.05f, 0.12f}, {0.5f, 0.5f, 0.7f}));
    RectTransform* fill = RectTransform::Create("Fill", track->transform());
    // Anchors from corner to corner with no extra size make the fill cover the track exactly. The
    // pivot on the left edge keeps that end in place when the width changes, so the bar is read
    // from left to right.
    fill->SetPivot({0, 0.5f});
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetSizeDelta({0, 0});
    fill->SetAnchoredPosition({0, 0});
    Picture(fill,
            PlateSprite("ui_charge_fill", 60, 10, 5, {0.95f, 0.75f, 1.0f}, {0.6f, 0.3f, 0.9f}, {1.0f, 0.9f, 1.0f}));
    auto* slider = track->gameObject()->AddComponent<engine::Slider>();
    // The slider counts in the controller's own charge units, so progress can be shown without
    // scaling. It is a display and not a control, hence interactable is switched off below.
    slider->SetRange(0, PowerUpController::FULL_CHARGE);
    slider->fillRect = fill;
    slider->interactable = false;
    ctl->PowerFiller = slider;

    // The choice: four round buttons on a strip over the launcher, with a close button.
    RectTransform* panel = Rect("PowerUpSelectPanel", root, {0.5f, 0}, {400, 128}, {0, 210});
    Picture(
        panel,
        PlateSprite("ui_power_panel", 400, 128, 26, {0.28f, 0.18f, 0.5f}, {0.14f, 0.08f, 0.3f}, {0.8f, 0.65f, 1.0f}),
        Color(1, 1, 1, 0.96f), true);
    Label(panel->transform(), "Title", {380, 24}, {0, 46}, "Choose a power-up", 20, Color::white());
    struct Choice {
        const char* name;
        int id;
        const char* caption;
    };
    // Each row ties a button's object name to the power-up id it chooses and the caption under it.
    // The loop goes by the id and not by the row's position when it picks the icon and the
    // controller field, so rows can change places freely.
    const Choice choices[] = {{"BtnWild", POWERUP_RAINBOW, "Rainbow"},
                              {"BtnBomb", POWERUP_BOMB, "Bomb"},
                              {"BtnUpgradeArrow", POWERUP_LONG_ARROW, "Aim+"},
                              {"BtnMoreTurn", POWERUP_MORE_SHOTS, "+5 Shots"}};
    for (int i = 0; i < 4; ++i) {
        const Choice& c = choices[i];
        // The centres lie at x = -135, -45, 45 and 135. With buttons 62 wide that leaves 28
        // between neighbours, and the outer edges at 166 stay inside the panel's half width of
        // 200. A fifth button would need a new spacing.
        engine::Button* b = MakeButton(
            panel->transform(), c.name, {62, 62}, {-135.0f + i * 90.0f, -6}, kBlue, "", 0,
            [power, id = c.id] {
                // The id was copied into the callback because the choices array is local and is
                // gone long before the player presses a button.
                if (power) power->ChoosePower(id);
            },
            {0.5f, 0.5f}, true);
        RectTransform* icon = Rect("Icon", b->transform(), {0.5f, 0.5f}, {40, 40}, {0, 1});
        if (c.id == POWERUP_RAINBOW)
            Picture(icon, BubbleArt::Rainbow());
        else if (c.id == POWERUP_BOMB)
            Picture(icon, BubbleArt::Bomb());
        else if (c.id == POWERUP_LONG_ARROW)
            Picture(icon, IconSprite("arrow"));
        else
            ShotsIcon(icon);
        Label(panel->transform(), std::string(c.name) + "Caption", {90, 18}, {-135.0f + i * 90.0f, -50}, c.caption, 14,
              {0.9f, 0.85f, 1.0f}, TextAnchor::MiddleCenter, {0, 0, 0, 0});
        // The controller knows its four buttons by field, so a new power-up needs a line here as
        // well as its row in the table. It also needs an icon case above, where the last else
        // gives the shots icon to whatever id is left over.
        if (c.id == POWERUP_RAINBOW) ctl->BtnWild = b;
        if (c.id == POWERUP_BOMB) ctl->BtnBomb = b;
        if (c.id == POWERUP_LONG_ARROW) ctl->BtnUpgradeArrow = b;
        if (c.id == POWERUP_MORE_SHOTS) ctl->BtnMoreTurn = b;
    }
    engine::Button* close = MakeButton(
        panel->transform(), "Close", {36, 36}, {-10, -10}, kRed, "", 0,
        [power] {
            if (power) power->HidePowerPanel();
        },
        {1, 1}, true);
    Picture(Rect("Icon", close->transform(), {0.5f, 0.5f}, {16, 16}, {0, 1}), IconSprite("close"));
    panel->gameObject()->SetActive(false);
    ctl->PowerUpSelectPanel = panel->gameObject();
    sc.powerUpPanel = ctl;
}

// The switches start with the pause menu's first opening, which is when their pictures are first seen.
GameAudioSetting* BuildAudioSettings(Transform* parent, Vector2 at) {
    RectTransform* row = Rect("AudioSettings", parent, {0.5f, 0.5f}, {200, 70}, at);
    auto* setting = row->gameObject()->AddComponent<GameAudioSetting>();
    setting->soundOn = AudioIconSprite(false, true);
    setting->soundOff = AudioIconSprite(false, false);
    setting->musicOn = AudioIconSprite(true, true);
    setting->musicOff = AudioIconSprite(true, false);
    engine::Ref<GameAudioSetting> ref(setting);
    // Both switches share this handler, and the flag says which one was pressed. The setting and
    // the button are each tested first, since the handler runs long after this builder has
    // returned, and a button without an Animation simply skips its press effect.
    auto press = [ref](engine::Ref<engine::Button> button, bool music) {
        if (!ref) return;
        if (music)
            ref->SetMusicEnable(true);
        else
            ref->SetSFXState();
        // After the flip, so the click is heard when sound comes back on and not when it goes off.
        AudioClipManager::Play(SoundGame::sfxClick);
        if (button)
            if (auto* anim = button->gameObject()->GetComponent<engine::Animation>()) anim->Play("ButtonEffect");
    };
    // The first pass makes the sound button at x = -44 and the second the music button at x = 44,
    // relative to the row's centre.
    for (bool music : {false, true}) {
        engine::Button* b = MakeButton(row->transform(), music ? "MusicButton" : "SoundButton", {62, 62},
                                       {music ? 44.0f : -44.0f, 0}, kPurple, "", 0, nullptr, {0.5f, 0.5f}, true);
        engine::Ref<engine::Button> bref(b);
        // The listener is added after the button is made, with no callback passed to MakeButton,
        // because the handler needs the button itself to play its animation and there is none to
        // capture before that call returns.
        b->onClick.AddListener([press, bref, music] { press(bref, music); });
        Image* icon = Picture(Rect("Icon", b->transform(), {0.5f, 0.5f}, {36, 36}, {0, 1}),
                              music ? setting->musicOn : setting->soundOn);
        (music ? setting->imageMusic : setting->imageSound) = icon;
    }
    return setting;
}

// What a dialog's buttons reach: the scene's controller, while it exists.
struct Wiring {
    engine::Ref<GameSceneController> ctl;
    // For controller methods that take no argument. The returned callback copies the Ref instead
    // of capturing this: the Wiring is a local of BuildMenus and is gone by the time a button is
    // pressed.
    std::function<void()> Call(void (GameSceneController::*fn)()) const {
        return [ctl = ctl, fn] {
            if (ctl) (ctl.get()->*fn)();
        };
    }
    // For the menu actions that all pass through DoAction, such as HOME, RESTART and NEXT_LEVEL.
    // The action is stored by value in the callback, and the controller is tested as in Call.
    std::function<void()> Action(GameSceneController::MenuAction action) const {
        return [ctl = ctl, action] {
            if (ctl) ctl->DoAction(action);
        };
    }
};

// Pause, with the sound and music switches and the settings gear in a row under its three buttons.
void BuildPauseMenu(Transform* root, const Wiring& w, GameplaySceneParts& gameplay, GameSceneController& sc) {
    Dialog pause = MakeDialog(root, "PauseMenu", {340, 410}, "Paused", kBlue);
    gameplay.txtLevelLabels.push_back(BodyText(pause.body, "LevelLabel", {0, 138}, "", 24));
    sc.ResumeButton = MakeButton(pause.body, "ResumeButton", {220, 62}, {0, 70}, kGreen, "Resume", 26,
                                 w.Call(&GameSceneController::ResumeButtonAction));
    sc.ResumeButton->firstFocus = true;
    sc.RestartButton = MakeButton(pause.body, "RestartButton", {220, 62}, {0, -4}, kOrange, "Restart", 26,
                                  w.Call(&GameSceneController::Button_Restart));
    MakeButton(pause.body, "HomeButton", {220, 62}, {0, -78}, kBlue, "Home", 26, w.Action(GameSceneController::HOME));
    sc.PauseMenu = pause.root;
    // The row's centre is shifted to x = -44 so that its buttons, at -44 and 44 within it, land at
    // -88 and 0. The gear below stands at 88 on the same height, which gives three buttons 88
    // apart and centred on the dialog. Moving one of them means adjusting the others.
    engine::Ref<GameAudioSetting> switches(BuildAudioSettings(pause.body, {-44, -158}));
    // The settings dialog is a child of the menu root, not of the pause dialog, and is made after
    // it, so it draws over the pause menu it is opened from.
    SettingsScreen* settings = SettingsPanel::Build(root);
    // The switches can change in the dialog: the pause menu shows them as they now are.
    settings->onClosed = [switches] {
        if (switches) switches->Start();
    };
    // The level being played may no longer be open: the player goes to the map as Home would.
    settings->onProgressErased = w.Action(GameSceneController::HOME);
    engine::Ref<SettingsScreen> ref(settings);
    engine::Button* gear = MakeButton(
        pause.body, "SettingsButton", {62, 62}, {88, -158}, kBlue, "", 0,
        [ref] {
            if (ref) ref->Open();
        },
        {0.5f, 0.5f}, true);
    Picture(Rect("Icon", gear->transform(), {0.5f, 0.5f}, {36, 36}, {0, 0}), IconSprite("gear"));
}

void BuildWinMenu(Transform* root, const Wiring& w, GameplaySceneParts& gameplay, GameSceneController& sc) {
    // The mode is read once, while the scene is being built, and fixes the title and the caption
    // of the next button for the life of this dialog.
    const bool endless = GlobalData::gameMode == ENDLESS_MODE;
    Dialog win = MakeDialog(root, "WinMenu", {380, 470}, endless ? "Stage Clear!" : "Level Complete!", kGreen, 10);
    gameplay.txtLevelLabels.push_back(BodyText(win.body, "LevelLabel", {0, 190}, "", 20, {0.55f, 0.35f, 0.2f}));
    auto dimStar = StarSprite(false), litStar = StarSprite(true);
    // The list must end up holding exactly the three lit stars, left to right, so that an index
    // into it matches the star's place.
    gameplay.StarDisplay.clear();
    for (int i = 0; i < 3; ++i) {
        // The middle star is larger and higher: the three get x = -100, 0, 100, y = 100, 118, 100
        // and size 80, 96, 80. Half sizes of 48 and 40 against a distance of 100 leave a gap of 12
        // between neighbours.
        float x = (i - 1) * 100.0f, y = i == 1 ? 118.0f : 100.0f, size = i == 1 ? 96.0f : 80.0f;
        Picture(Rect("StarSlot" + std::to_string(i), win.body, {0.5f, 0.5f}, {size, size}, {x, y}), dimStar);
        RectTransform* star = Rect("Star" + std::to_string(i), win.body, {0.5f, 0.5f}, {size, size}, {x, y});
        // Drawn behind "Shine" because it is created first, and fully transparent until the pop
        // clip raises its alpha. It has to remain the first child, as the clip looks it up by
        // index.
        Picture(Rect("Sparkle", star->transform(), {0.5f, 0.5f}, {size * 1.6f, size * 1.6f}, {0, 0}), SparkleSprite(),
                Color(1, 1, 1, 0));
        Picture(Rect("Shine", star->transform(), {0.5f, 0.5f}, {size, size}, {0, 0}), litStar);
        auto* anim = star->gameObject()->AddComponent<engine::Animation>();
        anim->AddClip(StarPopClip());
        // The star must wait for its turn: it stays inactive over the dim star of the same size
        // and place, and its clip runs when something plays it, not by itself on waking.
        anim->playAutomatically = false;
        star->gameObject()->SetActive(false);
        gameplay.StarDisplay.push_back(star->gameObject());
    }
    gameplay.txtWinScore = BodyText(win.body, "WinScore", {0, 28}, "Score: 0", 30);
    gameplay.txtWinHighScore = BodyText(win.body, "WinHighScore", {0, -10}, "Highscore: 0", 20, {0.6f, 0.4f, 0.25f});
    RectTransform* coinRow = Rect("CoinRow", win.body, {0.5f, 0.5f}, {200, 40}, {0, -52});
    Picture(Rect("CoinIcon", coinRow->transform(), {0.5f, 0.5f}, {34, 34}, {-70, 0}), BubbleArt::Coin());
    gameplay.txtWinCoin = Label(coinRow->transform(), "WinCoin", {150, 34}, {25, 0}, "Coin: 0", 22,
                                {0.75f, 0.5f, 0.05f}, TextAnchor::MiddleCenter, {1, 1, 1, 0});
    RectTransform* stamp = Rect("HighScoreStamp", win.body, {0.5f, 0.5f}, {128, 44}, {-128, 176});
    Picture(stamp, PlateSprite("ui_stamp", 128, 44, 14, {1.0f, 0.4f, 0.35f}, {0.85f, 0.12f, 0.2f}, {1, 0.9f, 0.85f}));
    Label(stamp->transform(), "Text", {124, 40}, {0, 1}, "NEW BEST!", 18, Color::white());
    auto* stampAnim = stamp->gameObject()->AddComponent<engine::Animation>();
    stampAnim->AddClip(StampClip());
    stampAnim->playAutomatically = false;
    stamp->gameObject()->SetActive(false);
    // The gameplay side gets the Animation and not just the object, so that it can both switch the
    // stamp on and play its clip. Until then the stamp is inactive and a normal result shows no
    // trace of it.
    gameplay.HighScoreStamp = stampAnim;
    // The three buttons sit at x = -118, 0 and 118. At 100 wide they are 18 apart and reach 168 to
    // either side, within the dialog's half width of 190.
    sc.btnWinHome = MakeButton(win.body, "HomeButton", {100, 60}, {-118, -150}, kBlue, "Home", 22,
                               w.Action(GameSceneController::HOME));
    MakeButton(win.body, "RestartButton", {100, 60}, {0, -150}, kOrange, "Retry", 22,
               w.Action(GameSceneController::RESTART));
    MakeButton(win.body, "NextButton", {100, 60}, {118, -150}, kGreen, endless ? "Go On" : "Next", 22,
               w.Action(GameSceneController::NEXT_LEVEL))
        ->firstFocus = true;
    sc.WinMenu = win.root;
}

void BuildLoseMenu(Transform* root, const Wiring& w, GameplaySceneParts& gameplay, GameSceneController& sc) {
    Dialog lose = MakeDialog(root, "LoseMenu", {360, 380}, "Level Failed", kRed);
    gameplay.txtLevelLabels.push_back(BodyText(lose.body, "LevelLabel", {0, 140}, "", 20, {0.55f, 0.35f, 0.2f}));
    // Three bubbles 62 apart and 58 wide take 182 of the row's 200. The loop doubles its index, so
    // they show colour slots 0, 2 and 4.
    RectTransform* sad = Rect("SadBubbles", lose.body, {0.5f, 0.5f}, {200, 70}, {0, 80});
    for (int i = 0; i < 3; ++i)
        SetBubbleIcon(Rect("Bubble", sad->transform(), {0.5f, 0.5f}, {58, 58}, {(i - 1) * 62.0f, 0}), i * 2);
    BodyText(lose.body, "Sorry", {0, 22}, "Out of bubbles!", 24);
    gameplay.txtLoseScore = BodyText(lose.body, "LoseScore", {0, -24}, "Score: 0", 30);
    sc.btnLoseHome = MakeButton(lose.body, "HomeButton", {130, 62}, {-76, -118}, kBlue, "Home", 24,
                                w.Action(GameSceneController::HOME));
    MakeButton(lose.body, "RestartButton", {130, 62}, {76, -118}, kGreen, "Retry", 24,
               w.Action(GameSceneController::RESTART))
        ->firstFocus = true;
    sc.LoseMenu = lose.root;
}

void BuildRateMenu(Transform* root, const Wiring& w, GameSceneController& sc) {
    const engine::SpriteRef litStar = StarSprite(true);
    Dialog rate = MakeDialog(root, "RateMenu", {360, 330}, "Rate Us", kPurple);
    BodyText(rate.body, "Ask", {0, 90}, "Enjoying Bubble Rescue?", 22);
    for (int i = 0; i < 5; ++i)
        Picture(Rect("Star", rate.body, {0.5f, 0.5f}, {48, 48}, {(i - 2) * 54.0f, 38}), litStar);
    BodyText(rate.body, "Ask2", {0, -10}, "Give us five stars!", 18, {0.6f, 0.4f, 0.25f});
    MakeButton(rate.body, "RateButton", {220, 58}, {0, -66}, kGreen, "Rate Now", 24,
               w.Call(&GameSceneController::ShowRate));
    MakeButton(rate.body, "LaterButton", {150, 44}, {0, -126}, kBlue, "Later", 20,
               w.Call(&GameSceneController::HideRateMenu));
    rate.root->SetActive(false);
    sc.RateMenu = rate.root;
}

void BuildOutOfShotsOffer(Transform* root, const Wiring& w, GameSceneController& sc) {
    Dialog out = MakeDialog(root, "OutOfBubble", {360, 360}, "Out of Bubbles", kOrange);
    RectTransform* offer = Rect("Offer", out.body, {0.5f, 0.5f}, {240, 90}, {0, 78});
    // The bubbles zigzag: x goes from -80 to 80 in steps of 40 while y alternates between -6 and
    // 14. Neighbouring centres are about 44.7 apart, so bubbles 44 wide almost touch but do not
    // overlap, though the step in x alone is smaller than their width.
    for (int i = 0; i < 5; ++i)
        SetBubbleIcon(
            Rect("Bubble", offer->transform(), {0.5f, 0.5f}, {44, 44}, {(i - 2) * 40.0f, i % 2 ? 14.0f : -6.0f}), i);
    BodyText(out.body, "Plus", {0, 14}, "+5 bubbles to keep going!", 22);
    engine::Button* buy = MakeButton(out.body, "btnBuy", {240, 64}, {0, -60}, kGreen, "", 0,
                                     w.Call(&GameSceneController::BuyExtralBubble));
    // The price is plain text and is not read from the controller, so it has to be changed by hand
    // together with the amount that BuyExtralBubble charges.
    Label(buy->transform(), "Caption", {150, 40}, {-24, 1}, "Buy  20", 26, Color::white(), TextAnchor::MiddleCenter,
          {0.1f, 0.2f, 0.1f, 0.45f});
    Picture(Rect("Coin", buy->transform(), {0.5f, 0.5f}, {36, 36}, {72, 0}), BubbleArt::Coin());
    sc.btnBuy = buy->gameObject();
    // This button has the same place and size as the buy button, so the two are alternatives:
    // whoever switches one on must switch the other off. It starts hidden, which makes buying the
    // offer shown by default.
    engine::Button* watch = MakeButton(out.body, "btnWatch", {240, 64}, {0, -60}, kPurple, "Watch a video", 22,
                                       w.Call(&GameSceneController::PlayVideo));
    watch->gameObject()->SetActive(false);
    sc.btnWatch = watch->gameObject();
    MakeButton(out.body, "NoThanks", {150, 44}, {0, -128}, kRed, "No thanks", 20,
               w.Call(&GameSceneController::CloseOutOfBubble));
    sc.OutOfBubble = out.root;
}

void BuildNotEnoughCoinsNotice(Transform* root, const Wiring& w, GameSceneController& sc) {
    Dialog nec = MakeDialog(root, "NECoins", {340, 300}, "Oops!", kRed);
    Picture(Rect("Coin", nec.body, {0.5f, 0.5f}, {70, 70}, {0, 66}), BubbleArt::Coin());
    BodyText(nec.body, "Text", {0, 4}, "Not enough coins", 26);
    // Calls the same PlayVideo as the button in the out-of-bubbles dialog, with nothing passed to
    // say which of the two was pressed. It starts hidden, leaving OK as the one way on.
    engine::Button* watchNE = MakeButton(nec.body, "btnWatchNE", {220, 56}, {0, -56}, kPurple, "Watch for 20", 22,
                                         w.Call(&GameSceneController::PlayVideo));
    watchNE->gameObject()->SetActive(false);
    sc.btnWatchNE = watchNE->gameObject();
    MakeButton(nec.body, "OkButton", {150, 50}, {0, -112}, kGreen, "OK", 24, w.Call(&GameSceneController::CloseNEC));
    sc.NECoins = nec.root;
}

// The menu canvas: the dim behind every dialog, the dialogs in drawing order and the fade cover.
// The pictures of a card's bubble, back to front, from the same art the board uses.
std::vector<engine::SpriteRef> HelpCardLayers(const HelpCards::Card& card) {
    // A card's kind selects the base picture and its special adds coverings on top, so the order
    // of the tests is the drawing order. A kind with no test here, such as 17, adds no base
    // picture, and without a special the list comes back empty.
    std::vector<engine::SpriteRef> layers;
    const int k = card.kind;
    // The bird's bubble is complete with its three pictures and returns at once, so a special on a
    // card of kind 0 has no effect on the art.
    if (k == 0) return {BubbleArt::DragonGlass(0), BubbleArt::Bird(0), BubbleArt::DragonShine()};
    // The kind ranges do not overlap, so one base at most is chosen, and the subtraction turns the
    // kind into an art index: kind 3 gives colour slot 2, kind 9 gives spreading slot 2 and kind
    // 14 gives locker 1.
    if (k >= 1 && k <= 6) layers.push_back(BubbleArt::ColourBubble(k - 1));
    if (k >= 7 && k <= 12) layers.push_back(BubbleArt::SpreadingBubble(k - 7));
    if (k == 13 || k == 14) layers.push_back(BubbleArt::Locker(k - 13));
    if (k == 15 || k == 16) layers = {BubbleArt::Monster(k - 15), BubbleArt::MonsterEyes(k - 15)};
    if (k == 18) layers.push_back(BubbleArt::BlackHole());
    if (k == 19) layers.push_back(BubbleArt::Transparent());
    if (k == 20) layers.push_back(BubbleArt::Coin());
    // Special 4 combines 3 and 1, so it passes both this test and the next: the thunder goes on
    // first and the frost over it. A card of kind 3 with special 4 becomes colour slot 2, thunder,
    // frost, which uses all three layers of the help card.
    if (card.special == 3 || card.special == 4) layers.push_back(BubbleArt::Thunder());
    if (card.special == 1 || card.special == 4) layers.push_back(BubbleArt::Frost(1));
    if (card.special == 2) layers.push_back(BubbleArt::Frost(2));
    return layers;
}

// Builds a single empty card that is used again for each hint. DressHelpCard, set at the end, puts
// in the title, the words and the pictures, so it has to run before the card is shown.
void BuildHelpCard(Transform* root, const Wiring& w, GameSceneController& sc) {
    Dialog card = MakeDialog(root, "HelpCard", {400, 440}, "", kGreen);
    RectTransform* art = Rect("Bubble", card.body, {0.5f, 0.5f}, {110, 110}, {0, 112});
    // Three stacked images are the most a card can show. They are made in order, so a later one
    // draws over an earlier one, matching the back to front order of HelpCardLayers.
    std::vector<engine::Image*> layers;
    for (int i = 0; i < 3; ++i)
        layers.push_back(
            Picture(Rect("Layer" + std::to_string(i), art->transform(), {0.5f, 0.5f}, {110, 110}, {0, 0}), nullptr));
    Text* words = BodyText(card.body, "Words", {0, -20}, "", 20);
    words->rectTransform()->SetSizeDelta({360, 130});
    MakeButton(card.body, "GotIt", {180, 60}, {0, -152}, kGreen, "Got it!", 26,
               w.Call(&GameSceneController::CloseHelpCard));
    card.root->SetActive(false);
    Text* title = card.title;
    sc.HelpCard = card.root;
    // The callback holds plain pointers to the card's texts and images, with no test as in the
    // button callbacks, so it may be called only while the menu canvas still exists.
    sc.DressHelpCard = [title, words, layers](const HelpCards::Card& c) {
        title->text = c.title;
        words->text = c.text;
        const std::vector<engine::SpriteRef> sprites = HelpCardLayers(c);
        for (size_t i = 0; i < layers.size(); ++i) {
            // Layers the new card does not need are emptied and switched off, otherwise a card
            // with one picture would still show the upper layers of the card before it. Pictures
            // beyond the third are not shown.
            layers[i]->sprite = i < sprites.size() ? sprites[i] : nullptr;
            layers[i]->gameObject()->SetActive(i < sprites.size());
            // The bird sits inside its glass, as on the board.
            const float size = c.kind == 0 && i == 1 ? 90.0f : 110.0f;
            // The size is set on every layer each time, not just for the bird, because the middle
            // layer shrunk to 90 by a bird card must return to 110 for the next card.
            layers[i]->rectTransform()->SetSizeDelta({size, size});
        }
    };
}

void BuildMenus(GameplaySceneParts& gameplay, GameSceneController& sc) {
    engine::Canvas* canvas = engine::Canvas::Create("MenuCanvas", 20);
    Transform* root = canvas->transform();
    const Wiring w{engine::Ref<GameSceneController>(&sc)};

    // Made before the dialogs so that it lies behind all of them. The screen size is just a
    // starting value: Stretch then ties the dim to the canvas, so it also covers screens of
    // another shape.
    RectTransform* dim = Rect("PopupBackground", root, {0.5f, 0.5f}, kScreenSize, {0, 0});
    dim->Stretch();
    Picture(dim, nullptr, Color(0.02f, 0.03f, 0.12f, 0.62f), true);
    dim->gameObject()->SetActive(false);
    sc.PopupBackground = dim->gameObject();

    // The order of these calls is the drawing order: a dialog that can open over another has to be
    // built after it.
    BuildPauseMenu(root, w, gameplay, sc);
    BuildWinMenu(root, w, gameplay, sc);
    BuildLoseMenu(root, w, gameplay, sc);
    BuildRateMenu(root, w, sc);
    BuildOutOfShotsOffer(root, w, sc);
    BuildNotEnoughCoinsNotice(root, w, sc);
    BuildHelpCard(root, w, sc);

    // A level entered from the loading picture comes on from that picture: a plain cover would be a
    // blank screen while the board builds. An endless restart shows no picture, nor does a level
    // started directly, so neither does this.
    sc.FadeObject = LoadingSceneController::CameThroughPicture(SceneNames::GAME)
                        ? TransitionScene::LoadingCover("FadeObject", 0.6f, TransitionScene::Under::Hidden)
                        : MakeFadeCover("FadeCanvas", "FadeObject", 40);
    // Shown from the start, as the controller shows it when it starts: a picture made before the
    // first frame (the window prepares one) is then the cover alone, not the scene it hides.
    sc.FadeObject->SetActive(true);
}

}  // namespace

// Fills the interface fields of gameplay and creates the scene controller. The caller moves
// gameplay into the gameplay controller right after this returns, so everything that controller
// needs from the interface must be set in here.
GameSceneController* GameSceneDialogs::Build(GameplayController& gc, GameplaySceneParts& gameplay) {
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    GameObject* obj = GameObject::Create("GameSceneController");
    // The controller comes before the interface because the builders below capture it in their
    // callbacks and store their buttons and dialogs in its fields.
    auto* sc = obj->AddComponent<GameSceneController>();
    sc->gamePlayController = &gc;
    sc->packageName = "com.bubblerescue.game";

    gameplay.cat = CatArt::Build(nullptr, {CAT_X, CAT_Y, 0}, 5);
    // The gameplay controller sits on the scene's "Gameplay" root, so this one object stands for
    // the launcher, the arrow and the board's attach point beneath it.
    gameplay.mainGameplayObject = gc.gameObject();

    BuildHudExtras(gameplay, *sc);
    BuildPowerUps(gameplay, *sc);
    BuildMenus(gameplay, *sc);
    // Every number the player sees keeps to one line in its box at any value the game can store.
    for (engine::Ref<Text>& label : gameplay.txtLevelLabels) label->shrinkToFit = true;
    // These four labels are made by the win and lose builders and are used here without a null
    // test, so the loop has to stay after BuildMenus.
    for (Text* number : {gameplay.txtWinScore.get(), gameplay.txtWinHighScore.get(), gameplay.txtWinCoin.get(),
                         gameplay.txtLoseScore.get()})
        number->shrinkToFit = true;
    return sc;
}
