// The game's process-wide state (the global state, the progress store, the registered instances,
// counters that outlive a scene) and the one way to put all of it back as a fresh start finds it.
#pragma once

// Puts every piece of process-wide state back to its start value: what a test does before and after
// it runs. The engine keeps its own (engine::Storage::ResetForTests: the data folder and settings).
void ResetGameGlobals();

// Adds a reset that ResetGameGlobals runs. Each holder of process-wide state adds its own once,
// from its source file, so a program resets exactly what it links.
void AddGlobalReset(void (*reset)());

// Declares one such reset at namespace scope: `const GlobalReset kReset{[] { ... }};`.
struct GlobalReset {
    explicit GlobalReset(void (*reset)()) { AddGlobalReset(reset); }
};
