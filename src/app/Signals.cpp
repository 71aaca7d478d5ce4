#include "app/Signals.h"

#include <signal.h>

namespace hb {

namespace {

volatile sig_atomic_t caught = 0;

void OnStopSignal(int signo) {
    if (caught != 0) {
        // Asked twice: do what the signal would have done without us.
        signal(signo, SIG_DFL);
        raise(signo);
        return;
    }
    caught = signo;
}

}  // namespace

void CatchStopSignals(bool restartCalls) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = restartCalls ? SA_RESTART : 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
    return caught;
}

}  // namespace hb
