// ControllerAccess: what tests (and the benchmarks) set on a gameplay controller directly, where the way there through
// a scene would bury the case under its setup (a board test's launcher, a phase to start from).
#pragma once
#include "game/gameplay/GameplayController.h"

struct ControllerAccess {
    static void SetPhase(GameplayController& gc, GamePhase phase) { gc.SetPhase(phase); }
    static GameplayController::PlayState& Play(GameplayController& gc) { return gc._play; }
};
