// AutoplayBot: a player made of code. Before each frame it looks at the game and hands the engine
// the pointer events a person would make: a tap to hurry the introduction, a click on the swap
// area, and for each shot a press above the launcher, a drag to the chosen aim and the release.
// It never calls the board or the controller; it only reads them to decide (ShotPlanner).
//
// The casual bot knows what a person at the screen knows: the bubbles in view, the landings the
// dotted aiming line shows, the charge bar it can spend when no shot of its colours makes a group,
// and whether the board still looks winnable when the shots run out.
//
// Its own random source, seeded from the game's seed, keeps it repeatable without drawing from the
// engine's: a replay of its recorded input (without the bot) must see the same random numbers.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "engine/Input.h"
#include "engine/Ref.h"
#include "game/autoplay/ShotPlanner.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class GameplayController;

namespace autoplay {

enum class Strength { Strong, Casual };
const char* StrengthName(Strength s);
std::optional<Strength> ParseStrength(const std::string& text);

class AutoplayBot {
public:
    using Sink = std::function<void(const engine::InputEvents::Event&)>;

    AutoplayBot(Strength strength, uint32_t seed);

    // Where the events go; by default to the engine's injected input.
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    // After a result, go on as a person would: Next (Go On in the endless mode) after a win, Retry
    // after a loss (and Later on the rating offer, Play in the map's dialog, the close button of an
    // advert's card). Out of shots with the board still winnable, it buys more with its coins, or
    // watches the video once a game; otherwise it says No thanks. Off: the bot stops at the result.
    void SetPlaysOn(bool on) { playsOn_ = on; }
    // The casual hand's aim error: the spread in degrees of a normal distribution around the
    // intended line, never more than about three spreads off. A strong bot aims true whatever it is.
    static constexpr float DEFAULT_AIM_ERROR = 1.3f;
    void SetAimError(float degrees) { aimError_ = degrees; }
    float aimError() const { return aimError_; }
    // Call before each engine step: sends the events of the frame about to run.
    void Feed(engine::Engine& engine);

    Strength strength() const { return strength_; }
    int shotsFired() const { return shots_; }
    int swaps() const { return swaps_; }
    // Rainbows and bombs taken from the charge bar, and the offers of more shots bought with coins.
    int powerUpsSpent() const { return powerUpsSpent_; }
    int shotsBought() const { return shotsBought_; }
    // The plan of the last shot decided (for tests and the attract mode's captions).
    const Plan& lastPlan() const { return lastPlan_; }

    // The planner options of a strength.
    static PlannerOptions OptionsFor(Strength s);
    // A planner that maps points with the running game's main camera and interface; `swap`
    // makes it weigh the waiting bubble too.
    static ShotPlanner PlannerFor(Strength s, bool swap = false);
    // Whether the game stands still enough to predict a shot exactly: nothing flying, popping,
    // falling, gliding or shaking, and the loaded bubble at rest.
    static bool ReadyToAim(const GameplayController& gc);

private:
    // Spending: the charge bar's panel was asked for; the choice is pressed once it shows.
    enum class Phase { Idle, Thinking, Swapping, Aiming, Flying, Spending };
    struct Timed {
        long long frame;
        engine::InputEvents::Event event;
    };
    void Send(engine::Engine& engine, const engine::InputEvents::Event& e);
    void Schedule(long long frame, engine::InputEvents::Kind kind, engine::Vector2 at);
    void Decide(GameplayController& gc, long long frame);
    void ScheduleAim(long long frame);
    // With no group to make, opens the charge bar's panel for a rainbow or bomb that would pop
    // something; true when it did.
    bool SpendWhenStuck(GameplayController& gc, const BoardSnapshot& s, int loaded, int waiting, long long frame);
    void Spend(GameplayController& gc, long long frame);
    // A dragon in sight and few enough bubbles in the way for the shots an offer gives.
    bool LooksWinnable(const GameplayController& gc) const;
    // Clicks whatever a person would press once the game has paused or ended.
    void PlayOn(GameplayController& gc, long long frame);
    // Outside a running game (an advert's card, the level map): true while something there waits.
    bool PlayOnBetweenGames(long long frame);
    // Where the screen shows the button, if it shows it at all.
    static std::optional<engine::Vector2> OnScreen(engine::GameObject* obj);
    void Click(engine::GameObject* obj, long long frame);
    int Frames(int lo, int hi);  // a random whole number of frames, lo..hi

    Strength strength_;
    float aimError_ = DEFAULT_AIM_ERROR;
    ShotPlanner planner_, swapPlanner_;
    std::mt19937 random_;
    Sink sink_;
    std::deque<Timed> pending_;
    Phase phase_ = Phase::Idle;
    long long phaseFrame_ = 0;  // frame the phase began or is due
    bool playsOn_ = false;
    // The game being played; a new one starts afresh. A reference, not an address: the next game's
    // controller is often made where the last one stood.
    engine::Ref<GameplayController> game_;
    long long stillSince_ = -1;  // first frame of the current pause or end
    // A help card up: pressed closed once it has been read; true while it is up.
    bool CloseHelpCard(long long frame);
    long long betweenSince_ = -1;  // first frame a card or the map's dialog showed
    bool introTapped_ = false;
    bool offerTaken_ = false;  // this game's video for more shots was watched
    int spendPower_ = -1;      // the power-up to press once the panel shows; -1 when pressed
    int spendTriedAt_ = -1;    // shots_ when the bar was last opened: once per shot at most
    bool wasFlying_ = false;
    engine::Vector2 lastRelease_{-1, -1};
    Plan plan_, lastPlan_;
    int shots_ = 0, swaps_ = 0, powerUpsSpent_ = 0, shotsBought_ = 0;
};

}  // namespace autoplay
