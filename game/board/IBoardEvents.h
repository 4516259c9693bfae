// IBoardEvents: what the board reports to the play of one game, and the little it asks of it
// (whether play runs, the shots in flight, whether any shot is left). The gameplay controller
// implements it; a board or bubble without one neither reports nor ends the game.
#pragma once
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

class Bubble;

class IBoardEvents {
public:
    virtual ~IBoardEvents() = default;
    // What an engine::Ref<IBoardEvents> watches: the implementer's own life.
    virtual const std::shared_ptr<engine::LifeToken>& lifeToken() const = 0;

    // Play has started and not yet ended.
    virtual bool IsPlaying() const = 0;
    // The shots in flight that the board lands; ShotLanded takes one out.
    virtual const std::vector<engine::Ref<Bubble>>& ShotsInFlight() const = 0;
    virtual void ShotLanded(Bubble* shot) = 0;
    // The board moved or changed: the aiming line must be laid out again.
    virtual void BoardMoved() = 0;

    // Resolution: a bubble pops or drops (each once), the combo count of the shot, a rescued dragon.
    virtual void BubblePopped(Bubble* b) = 0;
    virtual void BubbleDropped(Bubble* b) = 0;
    virtual int ComboCount() const = 0;
    virtual void ComboSet(int count) = 0;
    virtual void DragonRescued() = 0;
    // A freed bird has flown off: the rescue is complete.
    virtual void BirdFlownOff() = 0;
    // A monster or the black hole ate a shot, which costs one from the budget.
    virtual void ShotSwallowed() = 0;
    // The board's colours changed: the launcher must recheck the colours it holds.
    virtual void LauncherMustRecheck() = 0;
    // A popped coin bubble lets its coin fly from this world position to the counter.
    virtual void CoinReleased(engine::Vector3 at) = 0;
    // A retired bubble's points (before the combo bonus).
    virtual void PointsScored(int points) = 0;

    // The end-of-game test: the board is empty, or bubbles are left with nothing to shoot.
    virtual void BoardCleared() = 0;
    virtual bool HasAnyChance() = 0;
    virtual void NoChanceLeft() = 0;
};
