// How a run of the program ends: a hang-up, a terminate or an interrupt asks the frame loops to
// stop, as closing the window does, and FinishPlay settles what is still under way before anything
// reads the progress store to report it.
#pragma once

// Catches SIGHUP, SIGTERM and SIGINT: each only sets a flag that the frame loops look at. A second
// signal of the same kind ends the program at once, for a run whose end itself hangs.
void CatchQuitSignals();
// True once one of those signals has arrived.
bool QuitSignalled();

// The orderly end of every run, however it stopped (its frames done, the window closed, the game's
// own quit, a signal): the coins still flying to the purse are paid and committed, so that the
// report, written after this, and the save tell the same purse.
void FinishPlay();
