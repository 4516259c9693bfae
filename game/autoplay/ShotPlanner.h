// ShotPlanner: chooses the next shot. It sweeps aims across the field, flies each one over the board
// snapshot (ShotTracer), resolves where it lands (ShotOutcome) and scores the result; the strong
// player also looks one shot ahead with the bubble that comes next, and either may swap first.
#pragma once
#include <deque>
#include <functional>
#include <optional>

#include "engine/Math.h"
#include "game/autoplay/BoardSnapshot.h"
#include "game/autoplay/ShotOutcome.h"

namespace autoplay {

struct PlannerOptions {
    float angleStep = 0.25f;  // degrees between two aims of the sweep
    bool lookAhead = true;
    int lookAheadCandidates = 4;  // best first shots that get a look ahead
    float lookAheadStep = 1.0f;   // degrees, for the second shot
    bool considerSwap = true;
    // Only shots whose landing the dotted aiming line shows (AimLine); when none is shown, any.
    bool followLine = false;
};

// Screen pixels (origin bottom left) and world points, converted as the game's camera does.
struct ScreenMapping {
    std::function<engine::Vector2(engine::Vector3)> toScreen;
    std::function<engine::Vector3(engine::Vector2)> toWorld;
    // A press there would go to a button or a panel, not to the game (may be empty: nothing is).
    std::function<bool(engine::Vector2)> overInterface;
    // The point lies on the screen (may be empty: every point does).
    std::function<bool(engine::Vector2)> onScreen;
};

struct Aim {
    float angle = 90;        // degrees, 0 to the right, 90 straight up
    engine::Vector2 screen;  // where to release, in screen pixels
    engine::Vector3 touch;   // the same point in the world, as the game will read it
};

struct Plan {
    bool valid = false;
    bool swap = false;  // swap the launcher bubbles first, then shoot the one that was waiting
    Aim aim;
    int column = 0, row = 0;  // the cell the shot will land in
    double score = 0;
    Outcome outcome;
};

class ShotPlanner {
public:
    // Aims range over the angles that a release inside the aiming area and on the screen can give.
    static constexpr float MIN_ANGLE = 8.5f, MAX_ANGLE = 171.5f;

    ShotPlanner(PlannerOptions options, ScreenMapping mapping) : options_(options), mapping_(std::move(mapping)) {}

    // The aim towards `angle`: a point on the screen inside the aiming area and off the buttons, in
    // pixels rounded to a sixteenth (a recorded script gives the same point back); none when no
    // such point lies in that direction.
    std::optional<Aim> AimAt(const BoardSnapshot& s, float angle) const;

    // `loaded` and `waiting` are kind codes (waiting 0: none).
    Plan Choose(const BoardSnapshot& s, int loaded, int waiting) const;

    // Whether some aim the planner would consider lands `shotId` where it pops or drops bubbles.
    bool MakesAGroup(const BoardSnapshot& s, int shotId) const;

    // How good an outcome is for the player; a rescue beats everything.
    static double Score(const Outcome& o);

private:
    struct Run {
        int first = 0, last = 0;  // sample indices of a stretch of aims landing alike
        TraceResult trace;
        Outcome outcome;
        double score = 0;
    };
    // `followLine`: leave out the aims whose landing the aiming line does not show.
    std::vector<Run> Sweep(const BoardSnapshot& s, int shotId, float step, bool followLine) const;
    Plan ChooseAmong(const BoardSnapshot& s, int loaded, int waiting, bool followLine) const;
    // The aims of a sweep: they depend only on the launcher, the camera and the buttons, so they
    // are worked out once (the look-up of the buttons under a point is the dear part).
    const std::vector<std::optional<Aim>>& AimsFor(const BoardSnapshot& s, float step) const;
    double BestScore(const BoardSnapshot& s, int shotId) const;

    PlannerOptions options_;
    ScreenMapping mapping_;
    struct AimCache {
        engine::Vector3 launch;
        float step;
        std::vector<std::optional<Aim>> aims;
    };
    mutable std::deque<AimCache> aimCache_;  // a deque: references to entries outlive additions
};

}  // namespace autoplay
