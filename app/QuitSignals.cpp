#include "app/QuitSignals.h"

#include <signal.h>

#include <csignal>
#include <cstdio>

namespace app {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void NoteQuitSignal(int signal) {
    caught = signal;
}

}  // namespace

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    // Once noted, the default comes back: a second Ctrl+C ends a game that no longer answers.
    // A system call the signal interrupts is restarted rather than failed.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int QuitSignal() {
    return caught;
}

int InterruptedStatus(int signal) {
    return 128 + signal;
}

void SayStoppedBySignal(int signal, long long frames) {
    const char* name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
    std::fprintf(stderr, "ragdoll-arena: %s: stopped after %lld frames; the save is kept\n", name, frames);
}

}  // namespace app
