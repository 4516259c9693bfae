#include "game/autoplay/AutoplayBot.h"
#include "game/core/Registered.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/RectTransform.h"
#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/PowerUp.h"
#include "game/gameplay/PowerUpController.h"
#include "game/scenes/AdSdk.h"
#include "game/scenes/GameSceneController.h"
#include "game/scenes/LevelSelectController.h"

namespace autoplay {

using K = engine::InputEvents::Kind;

namespace {

// Between the two launcher bubbles: inside the swap area and clear of the buttons.
constexpr engine::Vector3 kSwapPoint{-0.42f, -3.15f, 0};

// Rounds to sixteenths of a pixel: 100.03 becomes 1600 / 16 = 100. Without a camera the world
// point is used as it is.
engine::Vector2 ToScreen(engine::Vector3 world) {
    engine::Camera* cam = engine::Camera::main();
    engine::Vector3 s = cam ? cam->WorldToScreenPoint(world) : world;
    return {std::round(s.x * 16.0f) / 16.0f, std::round(s.y * 16.0f) / 16.0f};
}

// Searches depth first, the start included, and finds hidden objects too; Click is what turns
// those away.
engine::GameObject* FindUnder(engine::Transform* t, const std::string& name) {
    if (t->gameObject()->name() == name) return t->gameObject();
    for (engine::Transform* c : t->children())
        if (engine::GameObject* found = FindUnder(c, name)) return found;
    return nullptr;
}

// The first object of that name under `t` that shows and can be pressed.
engine::GameObject* FindShownButton(engine::Transform* t, const std::string& name) {
    engine::GameObject* o = t->gameObject();
    // Nothing below a hidden object can show, so the whole branch is skipped.
    if (!o->activeInHierarchy()) return nullptr;
    if (o->name() == name) {
        auto* b = o->GetComponent<engine::Button>();
        // An object of the right name that can't be pressed doesn't end the search; its children
        // are still tried.
        if (b && b->interactable) return o;
    }
    for (engine::Transform* c : t->children())
        if (engine::GameObject* found = FindShownButton(c, name)) return found;
    return nullptr;
}

// Dig cost (ShotOutcome's half bubbles) a person still calls within reach of the extra shots an offer
// gives: about two bubbles cleared a shot.
constexpr int kWinnableDigPerShot = 4;

// Ranges in frames, both ends included: the pause before deciding, the length of the drag, and the
// hold on the target before release.
struct Timing {
    int thinkLo, thinkHi, dragLo, dragHi, holdLo, holdHi;
};
Timing TimingFor(Strength s) {
    if (s == Strength::Strong) return {6, 6, 10, 10, 3, 3};
    return {12, 40, 12, 24, 3, 10};
}

// A narrow window shows less of the field than the walls enclose, and no button past its edges.
bool InsideTheScreen(engine::Vector2 p) {
    const engine::Vector2 size = engine::Engine::Current().platform().ScreenSize();
    return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
}
}  // namespace

const char* StrengthName(Strength s) {
    return s == Strength::Strong ? "strong" : "casual";
}

std::optional<Strength> ParseStrength(const std::string& text) {
    if (text == "strong") return Strength::Strong;
    if (text == "casual") return Strength::Casual;
    return std::nullopt;
}

PlannerOptions AutoplayBot::OptionsFor(Strength s) {
    PlannerOptions o;
    if (s == Strength::Casual) {
        o.angleStep = 1.0f;
        o.lookAhead = false;
        o.considerSwap = false;  // the bot's draw decides, shot by shot
        o.followLine = true;
    }
    return o;
}

ShotPlanner AutoplayBot::PlannerFor(Strength s, bool swap) {
    ScreenMapping m;
    m.toScreen = [](engine::Vector3 w) {
        engine::Camera* cam = engine::Camera::main();
        engine::Vector3 p = cam ? cam->WorldToScreenPoint(w) : w;
        return engine::Vector2(p.x, p.y);
    };
    // Exactly as the controller turns the mouse position into a touch point.
    m.toWorld = [](engine::Vector2 p) {
        engine::Camera* cam = engine::Camera::main();
        return cam ? cam->ScreenToWorldPoint({p.x, p.y, 0}) : engine::Vector3(p.x, p.y, 0);
    };
    m.overInterface = [](engine::Vector2 p) {
        return engine::EventSystem::RaycastTopmost(engine::Canvas::ScreenToCanvas(p)) != nullptr;
    };
    m.onScreen = InsideTheScreen;
    PlannerOptions o = OptionsFor(s);
    o.considerSwap = o.considerSwap || swap;
    return ShotPlanner(o, std::move(m));
}

AutoplayBot::AutoplayBot(Strength strength, uint32_t seed)
    : strength_(strength),
      planner_(PlannerFor(strength)),
      swapPlanner_(PlannerFor(strength, true)),
      random_(seed * 2654435761u ^ (strength == Strength::Strong ? 0x5175u : 0xCA5Eu)) {}

bool AutoplayBot::ReadyToAim(const GameplayController& gc) {
    if (!gc.gameStarted() || gc.gameEnded() || gc.gamePaused() || gc.bubbleSwapping()) return false;
    if (!gc.loadedBubble() || gc.loadedBubble()->isMoving || gc.shootDelay() > 0) return false;
    if (!gc.ShotsInFlight().empty() || !gc.KillList().empty() || !gc.DropList().empty()) return false;
    auto* board = dynamic_cast<BubbleBoard*>(gc.bubbleBoard());
    if (!board || board->needUpdateBoard || board->needUpdateMoving || board->needUpdateDrop) return false;
    return std::none_of(board->_bubbleList.begin(), board->_bubbleList.end(),
                        [](const engine::Ref<Bubble>& b) { return b && b->animStarted; });
}

int AutoplayBot::Frames(int lo, int hi) {
    // Equal ends draw no random number, so the strong player's fixed timing leaves the generator
    // alone.
    return lo >= hi ? lo : std::uniform_int_distribution<int>(lo, hi)(random_);
}

void AutoplayBot::Send(engine::Engine& engine, const engine::InputEvents::Event& e) {
    if (sink_)
        sink_(e);
    else
        engine.Inject(e);
}

// Feed looks only at the front of the queue, so events must be added in frame order. One queued
// for the frame in hand leaves with the next call, as Feed has already sent what was due: a press
// for frame 100 goes out in the call for 101.
void AutoplayBot::Schedule(long long frame, K kind, engine::Vector2 at) {
    pending_.push_back({frame, {kind, 0, at}});
}

void AutoplayBot::Feed(engine::Engine& engine) {
    const long long frame = engine.time().frameCount + 1;  // the frame about to run
    while (!pending_.empty() && pending_.front().frame <= frame) {
        Send(engine, pending_.front().event);
        pending_.pop_front();
    }
    if (playsOn_ && pending_.empty() && PlayOnBetweenGames(frame)) return;
    GameplayController* gc = Registered<GameplayController>::Get();
    if (!gc || !gc->callStarted()) return;
    if (game_.get() != gc) {
        game_ = gc;
        phase_ = Phase::Idle;
        introTapped_ = wasFlying_ = offerTaken_ = false;
        stillSince_ = spendTriedAt_ = spendPower_ = -1;
        pending_.clear();
    }

    const bool flying = !gc->ShotsInFlight().empty();
    if (flying && !wasFlying_) ++shots_;
    wasFlying_ = flying;

    if (!gc->gameStarted()) {
        // The press must come while the introduction still runs: a later one would aim.
        if (gc->allLoadingDone() && !gc->startGamePhase1Ended() && !introTapped_) {
            introTapped_ = true;
            // The middle of the screen, not a point of the board: the introduction is the camera's
            // glide down from the top of the board, so any board point may still be off screen.
            const engine::Vector2 screen = engine.platform().ScreenSize();
            const engine::Vector2 at(std::round(screen.x * 8.0f) / 16.0f, std::round(screen.y * 8.0f) / 16.0f);
            Send(engine, {K::MouseDown, 0, at});
            Schedule(frame + 2, K::MouseUp, at);
        }
        return;
    }
    if (!pending_.empty()) return;
    if (phase_ == Phase::Spending) {
        Spend(*gc, frame);
        return;
    }
    if (gc->gameEnded() || gc->gamePaused()) {
        // A help card is read and closed whether or not the bot goes on after a result: it stands
        // between the bot and its first shot.
        if (CloseHelpCard(frame)) return;
        if (playsOn_) PlayOn(*gc, frame);
        return;
    }
    stillSince_ = -1;

    switch (phase_) {
        case Phase::Idle:
        case Phase::Flying:
            if (!ReadyToAim(*gc)) return;
            phase_ = Phase::Thinking;
            phaseFrame_ = frame + Frames(TimingFor(strength_).thinkLo, TimingFor(strength_).thinkHi);
            return;
        case Phase::Thinking:
            if (!ReadyToAim(*gc)) {
                phase_ = Phase::Idle;
                return;
            }
            if (frame >= phaseFrame_) Decide(*gc, frame);
            return;
        case Phase::Swapping:
            if (!ReadyToAim(*gc)) return;
            ScheduleAim(frame);
            return;
        case Phase::Aiming:
            phase_ = Phase::Flying;
            return;
        case Phase::Spending:
            return;
    }
}

std::optional<engine::Vector2> AutoplayBot::OnScreen(engine::GameObject* obj) {
    if (!obj || !obj->activeInHierarchy()) return std::nullopt;
    auto* rect = obj->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    // The button stands in the canvas; a press goes where the screen shows it, and a window
    // narrower than the canvas shows no button past its edges.
    const engine::Vector2 at = engine::Canvas::CanvasToScreen(rect->worldRect().center());
    if (!InsideTheScreen(at)) return std::nullopt;
    return at;
}

void AutoplayBot::Click(engine::GameObject* obj, long long frame) {
    const std::optional<engine::Vector2> at = OnScreen(obj);
    if (!at) return;
    Schedule(frame, K::MouseDown, *at);
    Schedule(frame + 3, K::MouseUp, *at);
}

bool AutoplayBot::CloseHelpCard(long long frame) {
    auto* sc = Registered<GameSceneController>::Get();
    if (!sc || !sc->HelpCard || !sc->HelpCard->activeInHierarchy()) return false;
    if (stillSince_ < 0) stillSince_ = frame;
    // About as long as a person takes to read its three lines.
    if (frame - stillSince_ > 120) {
        if (engine::GameObject* gotIt = FindUnder(&sc->HelpCard->transform(), "GotIt")) Click(gotIt, frame);
        stillSince_ = frame + 60;
    }
    return true;
}

void AutoplayBot::PlayOn(GameplayController& gc, long long frame) {
    auto* sc = Registered<GameSceneController>::Get();
    if (!sc) return;
    if (stillSince_ < 0) stillSince_ = frame;
    // Time to take in the result, as a person watching the stars would.
    const long long waited = frame - stillSince_;
    auto find = [](engine::Ref<engine::GameObject>& menu, const char* name) -> engine::GameObject* {
        if (!menu || !menu->activeInHierarchy()) return nullptr;
        return FindUnder(&menu->transform(), name);
    };
    auto shown = [](engine::Ref<engine::GameObject>& button) -> engine::GameObject* {
        return button && button->activeInHierarchy() ? button.get() : nullptr;
    };
    // A level's stars come before its menu; an endless stage has none, and goes on from its menu.
    const bool endless = GlobalData::gameMode == ENDLESS_MODE;
    engine::GameObject* target = nullptr;
    if (engine::GameObject* later = find(sc->RateMenu, "LaterButton"); later && waited > 90)
        target = later;
    else if (gc.gameResult() > 0 && (gc.earnedStars() > 0 || endless) && waited > 240)
        target = find(sc->WinMenu, "NextButton");
    else if (gc.gameResult() < 0 && waited > 240)
        target = find(sc->LoseMenu, "RestartButton");
    else if (gc.gamePaused() && !gc.gameEnded() && waited > 90 && sc->OutOfBubble &&
             sc->OutOfBubble->activeInHierarchy()) {
        // The offer shows one of the two: the video when one can be watched, else the coins. A
        // person pays for more shots while the board looks winnable and the coins last, watches the
        // video once a game, and otherwise lets the game end.
        const bool coins = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0) >= GameSceneController::EXTRA_SHOTS_PRICE;
        const bool worth = LooksWinnable(gc);
        if (worth && coins && shown(sc->btnBuy)) {
            target = shown(sc->btnBuy);
            ++shotsBought_;
        } else if (worth && !offerTaken_ && shown(sc->btnWatch)) {
            target = shown(sc->btnWatch);
            offerTaken_ = true;
        } else {
            target = find(sc->OutOfBubble, "NoThanks");
        }
    }
    if (!target) return;
    Click(target, frame);
    stillSince_ = frame + 60;  // give the press time to act before looking again
}

bool AutoplayBot::PlayOnBetweenGames(long long frame) {
    engine::GameObject* target = nullptr;
    if (engine::GameObject* adverts = engine::GameObject::Find("AdvertCanvas"))
        target = FindShownButton(&adverts->transform(), "Close");
    // Under a card that cannot be closed yet there is nothing to press: the dialog beneath it
    // waits for the card.
    if (!target && AdOverlay::shown) {
        betweenSince_ = -1;
        return true;
    }
    LevelSelectController* map = Registered<LevelSelectController>::Get();
    if (!target && map && map->ConfirmPlayPopup && map->ConfirmPlayPopup->activeInHierarchy() && map->PlayButton &&
        map->PlayButton->interactable)
        target = map->PlayButton->gameObject();
    if (!target) {
        betweenSince_ = -1;
        return false;
    }
    if (betweenSince_ < 0) betweenSince_ = frame;
    // A person reads the card or the dialog before pressing.
    if (frame - betweenSince_ < 90) return true;
    Click(target, frame);
    betweenSince_ = frame + 60;  // give the press time to act before looking again
    return true;
}

bool AutoplayBot::LooksWinnable(const GameplayController& gc) const {
    BoardSnapshot snapshot;
    if (!BoardSnapshot::Capture(gc, snapshot, strength_ == Strength::Casual)) return false;
    return DigCost(snapshot) <= kWinnableDigPerShot * GameSceneController::EXTRA_SHOTS;
}

bool AutoplayBot::SpendWhenStuck(GameplayController& gc, const BoardSnapshot& s, int loaded, int waiting,
                                 long long frame) {
    PowerUpController* bar = gc.sceneParts().powerUpPanel.get();
    if (!bar || bar->progress < PowerUpController::HALF_CHARGE || !bar->PowerButton ||
        !bar->PowerButton->interactable || !OnScreen(bar->PowerButton->gameObject()))
        return false;
    if (BubbleKind::IsLauncherSpecial(loaded) || spendTriedAt_ == shots_) return false;
    if (planner_.MakesAGroup(s, loaded) || (waiting != 0 && waiting != loaded && planner_.MakesAGroup(s, waiting)))
        return false;
    spendTriedAt_ = shots_;
    const Plan bomb = planner_.Choose(s, ::PowerUp::BOMB_KIND, 0);
    const Plan rainbow = planner_.Choose(s, ::PowerUp::RAINBOW_KIND, 0);
    const bool takeBomb = bomb.valid && (!rainbow.valid || bomb.score > rainbow.score);
    const Plan& best = takeBomb ? bomb : rainbow;
    // Worth the charge only where it clears more than the special bubble itself and a neighbour.
    if (!best.valid || (!best.outcome.rescue && best.outcome.popped + best.outcome.dropped < 3)) return false;
    spendPower_ = takeBomb ? POWERUP_BOMB : POWERUP_RAINBOW;
    Click(bar->PowerButton->gameObject(), frame);
    phase_ = Phase::Spending;
    phaseFrame_ = frame + Frames(20, 45);  // a moment to look over the choice once it opens
    return true;
}

void AutoplayBot::Spend(GameplayController& gc, long long frame) {
    PowerUpController* bar = gc.sceneParts().powerUpPanel.get();
    const bool open = bar && bar->PowerUpSelectPanel && bar->PowerUpSelectPanel->activeInHierarchy();
    if (gc.gameEnded() || (!open && (spendPower_ < 0 || frame > phaseFrame_ + 60))) {
        // Chosen and closed (the launcher now holds the special bubble), or the panel never opened.
        phase_ = Phase::Idle;
        spendPower_ = -1;
        return;
    }
    if (!open || spendPower_ < 0 || frame < phaseFrame_) return;
    engine::Ref<engine::Button>& choice = spendPower_ == POWERUP_BOMB ? bar->BtnBomb : bar->BtnWild;
    if (choice && choice->interactable) {
        Click(choice->gameObject(), frame);
        ++powerUpsSpent_;
    } else {
        Click(FindUnder(&bar->PowerUpSelectPanel->transform(), "Close"), frame);
    }
    spendPower_ = -1;
}

void AutoplayBot::Decide(GameplayController& gc, long long frame) {
    BoardSnapshot snapshot;
    // A person sees the screen, not the rows the board's glide has lifted above it.
    if (!BoardSnapshot::Capture(gc, snapshot, strength_ == Strength::Casual)) return;
    const int loaded = gc.loadedBubble() ? gc.loadedBubble()->ID : 0;
    int waiting = gc.waitingBubble() && !gc.waitingBubble()->isMoving ? gc.waitingBubble()->ID : 0;
    // A casual player thinks of the waiting bubble now and then; a strong one every time.
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const bool swapThought = strength_ == Strength::Casual && chance(random_) < 0.15;
    plan_ = (swapThought ? swapPlanner_ : planner_).Choose(snapshot, loaded, waiting);
    auto pops = [](const Plan& p) {
        return p.valid && (p.outcome.rescue || p.outcome.popped > 0 || p.outcome.dropped > 0);
    };
    if (strength_ == Strength::Casual && !pops(plan_)) {
        // Nothing to make with this colour: a person looks at the waiting bubble, and only when that
        // makes nothing either reaches for the charge bar.
        if (!swapThought && waiting != 0 && waiting != loaded) {
            Plan swapped = swapPlanner_.Choose(snapshot, loaded, waiting);
            if (pops(swapped)) plan_ = swapped;
        }
        if (!pops(plan_) && SpendWhenStuck(gc, snapshot, loaded, waiting, frame)) return;
    }
    if (!plan_.valid) {
        // Nothing lands anywhere (should not happen on a real board): shoot straight up.
        std::optional<Aim> up = planner_.AimAt(snapshot, 90.0f);
        if (!up) return;
        plan_.valid = true;
        plan_.aim = *up;
    }
    if (strength_ == Strength::Casual && aimError_ > 0) {
        // A person's hand: a few degrees off the intended line. The bound grows with the spread
        // (written so that the default's bound is exactly 4 degrees, as the levels were tuned).
        const float bound = 4.0f * (aimError_ / DEFAULT_AIM_ERROR);
        float error = std::clamp(std::normal_distribution<float>(0.0f, aimError_)(random_), -bound, bound);
        float angle = std::clamp(plan_.aim.angle + error, ShotPlanner::MIN_ANGLE, ShotPlanner::MAX_ANGLE);
        if (std::optional<Aim> off = planner_.AimAt(snapshot, angle)) plan_.aim = *off;
    }
    lastPlan_ = plan_;
    if (plan_.swap) {
        ++swaps_;
        engine::Vector2 at = ToScreen(kSwapPoint);
        Schedule(frame, K::MouseDown, at);
        Schedule(frame + 2, K::MouseUp, at);
        phase_ = Phase::Swapping;
        return;
    }
    ScheduleAim(frame);
}

void AutoplayBot::ScheduleAim(long long frame) {
    const Timing t = TimingFor(strength_);
    const engine::Vector2 target = plan_.aim.screen;
    // The finger goes down where it last let go (or straight above the launcher) and drags over.
    engine::Vector2 start = lastRelease_.x >= 0 ? lastRelease_ : ToScreen({0.0f, 0.0f, 0.0f});
    const int drag = Frames(t.dragLo, t.dragHi);
    Schedule(frame, K::MouseDown, start);
    // The easing starts slowly: with 10 steps the first covers 0.01 * 2.8 = 2.8 percent of the way
    // and the fifth reaches half.
    for (int i = 1; i <= drag; ++i) {
        float u = float(i) / float(drag);
        u = u * u * (3.0f - 2.0f * u);  // eases in and out, as a hand does
        engine::Vector2 p(start.x + (target.x - start.x) * u, start.y + (target.y - start.y) * u);
        // Sets the end exactly, so float error in the easing can't shift the aim.
        if (i == drag) p = target;
        Schedule(frame + i, K::MouseMove, {std::round(p.x * 16.0f) / 16.0f, std::round(p.y * 16.0f) / 16.0f});
    }
    // A strong player lets go 10 + 3 = 13 frames after the start, a casual one after 15 to 34.
    Schedule(frame + drag + Frames(t.holdLo, t.holdHi), K::MouseUp, target);
    lastRelease_ = target;
    phase_ = Phase::Aiming;
}

}  // namespace autoplay
