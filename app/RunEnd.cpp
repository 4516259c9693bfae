#include "app/RunEnd.h"

#include <signal.h>

#include "game/core/Registered.h"
#include "game/gameplay/IShopController.h"

namespace {

volatile sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int signal) {
    quitSignal = signal;
}

}  // namespace

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // The handler goes with its first signal: a second of the same kind takes its default course
    // and ends the program at once, should the orderly end itself hang.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

bool QuitSignalled() {
    return quitSignal != 0;
}

// Whatever else must be done before the run's report is taken belongs here too, so that every
// way of ending goes through it.
void FinishPlay() {
    // Each coin commits as it is paid, as on its arrival at the purse.
    if (IShopController* shop = Registered<IShopController>::Get()) shop->PayCoinsInFlight();
}
