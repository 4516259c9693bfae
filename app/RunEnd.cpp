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
    // SA_RESETHAND: the first signal asks, the second of the same kind is not asked twice.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

bool QuitSignalled() {
    return quitSignal != 0;
}

void FinishPlay() {
    // Each coin commits as it is paid, as on its arrival at the purse.
    if (IShopController* shop = Registered<IShopController>::Get()) shop->PayCoinsInFlight();
}
