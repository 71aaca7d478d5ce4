// SIGINT and SIGTERM: the game leaves after the frame they arrive in, the way closing the
// window does, instead of being killed in the middle of one. A second signal of either kind
// ends the program at once (for a game that does not get back to its loop).
#pragma once

namespace hb {

void CatchStopSignals();
// The stop signal caught so far, or 0.
int StopSignal();

}  // namespace hb
