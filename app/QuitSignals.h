#pragma once

namespace app {

// SIGINT and SIGTERM (Ctrl+C, a service manager, a logout) end a run as a quit does: the handler
// only notes the signal, and the loop that asks QuitSignal() finishes its frame, saves, writes its
// dump and returns InterruptedStatus(). A second signal of the same kind ends the process at once.
void CatchQuitSignals();
// The signal that asked to quit, or 0.
int QuitSignal();
// The shell's exit status for a run a signal ended: 128 + its number (130 for SIGINT, 143 for SIGTERM).
int InterruptedStatus(int signal);
// One line on stderr: which signal stopped the run after how many frames, and that the save is kept.
void SayStoppedBySignal(int signal, long long frames);

}  // namespace app
