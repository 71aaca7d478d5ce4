// SIGINT and SIGTERM: the game leaves after the frame they arrive in, the way closing the
// window does, instead of being killed in the middle of one. A second signal of either kind
// ends the program at once (for a game that does not get back to its loop).
#pragma once

namespace hb {

// `restartCalls`: system calls that a signal interrupts start again (the window system's
// connection dies of an interrupted read otherwise). Off for headless runs, so that a script
// read from a terminal or a pipe stops waiting for its next line.
void CatchStopSignals(bool restartCalls);
// The stop signal caught so far, or 0.
int StopSignal();

}  // namespace hb
